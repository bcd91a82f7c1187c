#include "zip_archive.h"

#include "dos_name_rule.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint16_t kZip64LocatorSize = 20;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint16_t kEndRecordSize = 22;
constexpr uint16_t kDirectoryRecordSize = 46;
constexpr uint16_t kLocalHeaderSize = 30;
// The end record lies near the file's end: behind it come at most the archive
// comment (up to 65,535 bytes) and the 16-byte trailer that tailpack appends.
constexpr int32_t kEndSearchBytes = 65536 + kEndRecordSize + 16;
constexpr uint16_t kChunkBytes = 1024;
constexpr int32_t kMaxPosition = 0x7FFFFFFF;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Long(const uint8_t* p) { return Word(p) | static_cast<uint32_t>(Word(p + 2)) << 16; }

// A ZIP64 locator just before the end record: the archive's real directory is
// described by a ZIP64 end record, which this extractor does not read.
bool HasZip64Locator(const ZipArchive& archive, int32_t end_position) {
  uint8_t locator[4];
  return end_position >= kZip64LocatorSize &&
         archive.read(archive, end_position - kZip64LocatorSize, locator, sizeof locator) &&
         Long(locator) == kZip64LocatorSignature;
}

}  // namespace

bool FindZipArchive(ZipArchive* archive) {
  static uint8_t chunk[kChunkBytes + 3];
  const int32_t size = archive->size;
  if (size < kEndRecordSize) return false;
  int32_t lowest = size > kEndSearchBytes ? size - kEndSearchBytes : 0;
  // Backwards in chunks; each chunk also reads the first three bytes of the
  // one after it, so that no signature is cut in two.
  for (int32_t end = size - kEndRecordSize + 4; end > lowest;) {
    int32_t start = end - kChunkBytes > lowest ? end - kChunkBytes : lowest;
    uint16_t count = static_cast<uint16_t>((end + 3 < size ? end + 3 : size) - start);
    if (!archive->read(*archive, start, chunk, count)) return false;
    for (int32_t i = end - start - 1; i >= 0; --i) {
      if (i + 4 > count || Long(chunk + i) != kEndSignature) continue;
      uint8_t record[kEndRecordSize];
      int32_t end_position = start + i;
      if (end_position + kEndRecordSize > size || !archive->read(*archive, end_position, record, kEndRecordSize))
        continue;
      // The sizes are compared unsigned before anything is subtracted: a damaged record
      // may hold any value.
      uint32_t directory_size = Long(record + 12);
      uint32_t directory_offset = Long(record + 16);
      if (Word(record + 4) != 0 || Word(record + 6) != 0 ||
          directory_size > static_cast<uint32_t>(end_position) ||
          directory_offset > static_cast<uint32_t>(end_position) - directory_size ||
          HasZip64Locator(*archive, end_position))
        return false;  // a multi-disk archive, a record that points outside the file, ZIP64
      int32_t directory_start = end_position - static_cast<int32_t>(directory_size);
      archive->base = directory_start - static_cast<int32_t>(directory_offset);
      archive->directory_start = directory_start;
      archive->directory_end = end_position;
      archive->entry_count = Word(record + 10);
      return true;
    }
    end = start;
  }
  return false;
}

bool ReadZipEntry(const ZipArchive& archive, int32_t* position, ZipEntry* entry) {
  uint8_t record[kDirectoryRecordSize];
  if (!archive.read(archive, *position, record, kDirectoryRecordSize) || Long(record) != kDirectorySignature)
    return false;
  uint16_t name_length = Word(record + 28);
  entry->made_by = Word(record + 4);
  entry->flags = Word(record + 8);
  entry->method = Word(record + 10);
  entry->dos_time = Word(record + 12);
  entry->dos_date = Word(record + 14);
  entry->crc = Long(record + 16);
  entry->compressed_size = static_cast<int32_t>(Long(record + 20));
  entry->size = static_cast<int32_t>(Long(record + 24));
  uint32_t local_offset = Long(record + 42);
  entry->local_header = local_offset <= static_cast<uint32_t>(kMaxPosition - archive.base)
                            ? archive.base + static_cast<int32_t>(local_offset)
                            : -1;  // beyond any file; EntryDataStart refuses it
  entry->external_attributes = Long(record + 38);
  entry->name_length = name_length;
  uint16_t kept = name_length > kMaxEntryName ? kMaxEntryName : name_length;
  if (!archive.read(archive, *position + kDirectoryRecordSize, reinterpret_cast<uint8_t*>(entry->name), kept))
    return false;
  entry->name[kept] = 0;
  UpperCaseAsDos(entry->name, kept);
  *position += kDirectoryRecordSize + name_length + Word(record + 30) + Word(record + 32);
  return true;
}

int32_t EntryDataStart(const ZipArchive& archive, const ZipEntry& entry) {
  uint8_t header[kLocalHeaderSize];
  if (entry.local_header < 0 || entry.local_header > archive.directory_start - kLocalHeaderSize ||
      !archive.read(archive, entry.local_header, header, kLocalHeaderSize) ||
      Long(header) != kLocalSignature)
    return -1;
  int32_t data = entry.local_header + kLocalHeaderSize + Word(header + 26) + Word(header + 28);
  // Compared so that no sum can overflow: the data must end before the directory.
  if (entry.compressed_size < 0 || data > archive.directory_start ||
      entry.compressed_size > archive.directory_start - data)
    return -1;
  return data;
}

bool MsDosAttributesApply(const ZipEntry& entry) {
  uint8_t host = HostSystem(entry);
  return host == kHostMsDos || host == kHostWindowsNtfs || host == kHostNtfs || host == kHostVfat;
}
