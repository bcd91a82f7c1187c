// Files through the handle services of INT 21h.
#include "platform/dos/dos_calls.h"
#include "platform/dos/far_memory.h"
#include "platform/platform.h"

namespace {

// Shared by the open, create and temporary-file calls: AX picks the service and AL its mode, CX
// the attributes, DS:DX the zero-terminated path; the handle DOS returns in AX is stored only on
// success, so *file keeps its old value on failure.
bool OpenWith(uint16_t ax, uint16_t attributes, const char* path, FileHandle* file) {
  DosRegisters r{ax, 0, attributes, NearOffset(path)};
  if (!CallDos(r)) return false;
  *file = static_cast<FileHandle>(r.ax);
  return true;
}

// Read (3Fh) or write (40h) between a file and segment:offset.
bool Transfer(uint8_t service, FileHandle file, uint16_t segment, uint16_t offset,
              uint16_t count, uint16_t* done) {
  *done = 0;
  // A write of 0 bytes would cut the file at the current position.
  if (count == 0) return true;
  // AH is the service, BX the handle, CX the count and DS:DX the buffer, with DS switched to
  // segment for the call; AX then holds the bytes moved, which is fewer than count when a read
  // reaches the end of the file.
  DosRegisters r{static_cast<uint16_t>(service << 8), static_cast<uint16_t>(file), count, offset};
  if (!CallDosWithDataSegment(r, segment)) return false;
  *done = r.ax;
  return true;
}

}  // namespace

bool FileOpenRead(const char* path, FileHandle* file) { return OpenWith(0x3D00, 0, path, file); }

// Create makes the file or cuts an existing one to zero length, with no attributes set.
bool FileCreate(const char* path, FileHandle* file) { return OpenWith(0x3C00, 0, path, file); }

bool FileClose(FileHandle file) {
  DosRegisters r{0x3E00, static_cast<uint16_t>(file), 0, 0};
  return CallDos(r);
}

bool FileRead(FileHandle file, void* buffer, uint16_t count, uint16_t* done) {
  return Transfer(0x3F, file, ProgramSegment(), NearOffset(buffer), count, done);
}

bool FileReadBlock(FileHandle file, FarBlock block, uint16_t count, uint16_t* done) {
  return Transfer(0x3F, file, FarSegment(block.address), FarOffset(block.address), count, done);
}

bool FileWrite(FileHandle file, const void* buffer, uint16_t count, uint16_t* done) {
  return Transfer(0x40, file, ProgramSegment(), NearOffset(buffer), count, done);
}

bool FileWriteBlock(FileHandle file, FarBlock block, uint16_t count, uint16_t* done) {
  return Transfer(0x40, file, FarSegment(block.address), FarOffset(block.address), count, done);
}

bool FileSeek(FileHandle file, int32_t offset, SeekOrigin origin, int32_t* position) {
  uint32_t value = static_cast<uint32_t>(offset);
  // The offset goes in CX:DX, high word first, with the origin in AL; for 70000 (11170h) CX is 1
  // and DX is 1170h. The new position comes back in DX:AX.
  DosRegisters r{static_cast<uint16_t>(0x4200 | origin), static_cast<uint16_t>(file),
                 static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value)};
  if (!CallDos(r)) return false;
  *position = static_cast<int32_t>(static_cast<uint32_t>(r.dx) << 16 | r.ax);
  return true;
}

bool FileDelete(const char* path) {
  DosRegisters r{0x4100, 0, 0, NearOffset(path)};
  return CallDos(r);
}

// DOS appends the name it makes up to the directory path given, so the buffer must have room after
// that path.
bool FileCreateTemporary(char* path, FileHandle* file) { return OpenWith(0x5A00, 0, path, file); }

bool FileRename(const char* from, const char* to) {
  // DS:DX the old name, ES:DI the new one; ES is the program's segment.
  uint16_t ax = 0x5600;
  uint16_t di = NearOffset(to);
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "+D"(di), "=@ccc"(failed)
               : "d"(NearOffset(from))
               : "memory", "ebx", "ecx", "esi");
  return !failed;
}

bool IsCharacterDevice(const char* path) {
  // Only an existing name can be a device; IOCTL 4400h sets bit 7 of DX for one.
  FileHandle file;
  if (!FileOpenRead(path, &file)) return false;
  DosRegisters r{0x4400, static_cast<uint16_t>(file), 0, 0};
  bool device = CallDos(r) && (r.dx & 0x80) != 0;
  FileClose(file);
  return device;
}

bool FileSetDateTime(FileHandle file, uint16_t date, uint16_t time) {
  // CX takes the time and DX the date, both in the packed DOS format.
  DosRegisters r{0x5701, static_cast<uint16_t>(file), time, date};
  return CallDos(r);
}

bool SetFileAttributes(const char* path, uint8_t attributes) {
  DosRegisters r{0x4301, 0, attributes, NearOffset(path)};
  return CallDos(r);
}
