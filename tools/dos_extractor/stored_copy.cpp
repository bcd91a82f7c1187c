#include "stored_copy.h"

#include "window.h"

bool CopyStored(FileHandle in, int32_t size, FileHandle out, Crc32* crc) {
  // Whole windows: the fewer calls to DOS, the faster on a floppy or a slow disk.
  while (size > 0) {
    uint16_t count = size < kWindowSize ? static_cast<uint16_t>(size) : kWindowSize;
    uint16_t done;
    if (!FileRead(in, window.bytes, count, &done) || done != count) return false;
    crc->Add(window.bytes, count);
    if (!FileWrite(out, window.bytes, count, &done) || done != count) return false;
    size -= count;
  }
  return true;
}
