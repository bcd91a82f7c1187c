#include "zip_archive.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint16_t kEndRecordSize = 22;
constexpr uint16_t kDirectoryRecordSize = 46;
constexpr uint16_t kLocalHeaderSize = 30;
// The end record is looked for in the file's last bytes: archive comments
// longer than that are not supported.
constexpr uint16_t kEndSearchBytes = 1024;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Long(const uint8_t* p) { return Word(p) | static_cast<uint32_t>(Word(p + 2)) << 16; }

bool ReadAt(FileHandle file, int32_t position, uint8_t* buffer, uint16_t count) {
  int32_t reached;
  uint16_t done;
  return FileSeek(file, position, kSeekFromStart, &reached) && reached == position &&
         FileRead(file, buffer, count, &done) && done == count;
}

}  // namespace

bool FindZipArchive(FileHandle file, ZipArchive* archive) {
  static uint8_t tail[kEndSearchBytes];
  int32_t size;
  if (!FileSeek(file, 0, kSeekFromEnd, &size) || size < kEndRecordSize) return false;
  uint16_t count = size < kEndSearchBytes ? static_cast<uint16_t>(size) : kEndSearchBytes;
  int32_t tail_start = size - count;
  if (!ReadAt(file, tail_start, tail, count)) return false;
  for (int32_t i = count - kEndRecordSize; i >= 0; --i) {
    const uint8_t* record = tail + i;
    if (Long(record) != kEndSignature) continue;
    int32_t end_position = tail_start + i;
    int32_t directory_size = static_cast<int32_t>(Long(record + 12));
    int32_t directory_offset = static_cast<int32_t>(Long(record + 16));
    int32_t directory_start = end_position - directory_size;
    int32_t base = directory_start - directory_offset;
    if (Word(record + 4) != 0 || Word(record + 6) != 0 || directory_size < 0 || base < 0 ||
        directory_offset < 0)
      return false;  // a multi-disk archive, or a record that points outside the file
    archive->file = file;
    archive->base = base;
    archive->directory_start = directory_start;
    archive->entry_count = Word(record + 10);
    return true;
  }
  return false;
}

bool ReadZipEntry(const ZipArchive& archive, int32_t* position, ZipEntry* entry) {
  uint8_t record[kDirectoryRecordSize];
  if (!ReadAt(archive.file, *position, record, kDirectoryRecordSize) ||
      Long(record) != kDirectorySignature)
    return false;
  uint16_t name_length = Word(record + 28);
  entry->flags = Word(record + 8);
  entry->method = Word(record + 10);
  entry->crc = Long(record + 16);
  entry->compressed_size = static_cast<int32_t>(Long(record + 20));
  entry->size = static_cast<int32_t>(Long(record + 24));
  entry->local_header = archive.base + static_cast<int32_t>(Long(record + 42));
  entry->name_too_long = name_length > kMaxEntryName;
  uint16_t kept = entry->name_too_long ? kMaxEntryName : name_length;
  uint16_t done;
  if (!FileRead(archive.file, entry->name, kept, &done) || done != kept) return false;
  entry->name[kept] = 0;
  *position += kDirectoryRecordSize + name_length + Word(record + 30) + Word(record + 32);
  return true;
}

bool SeekEntryData(const ZipArchive& archive, const ZipEntry& entry) {
  uint8_t header[kLocalHeaderSize];
  if (!ReadAt(archive.file, entry.local_header, header, kLocalHeaderSize) ||
      Long(header) != kLocalSignature)
    return false;
  int32_t data = entry.local_header + kLocalHeaderSize + Word(header + 26) + Word(header + 28);
  int32_t reached;
  return FileSeek(archive.file, data, kSeekFromStart, &reached) && reached == data;
}
