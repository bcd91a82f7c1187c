#include "host_extractor/zip_directory.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string_view>

namespace tailpack {
namespace {

constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kDirectoryRecordSize = 46;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kUnicodePathId = 0x7075;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint32_t kMore32 = 0xFFFFFFFF;

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t Long(std::span<const std::uint8_t> bytes, std::size_t at) {
  return Word(bytes, at) | static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16;
}
std::uint64_t Long64(std::span<const std::uint8_t> bytes, std::size_t at) {
  return Long(bytes, at) | static_cast<std::uint64_t>(Long(bytes, at + 4)) << 32;
}

std::vector<std::uint8_t> Read(ArchiveSource& source, std::uint64_t at, std::uint64_t length, const char* what) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (!source.ReadAt(at, bytes)) throw ZipFormatError(std::string("damaged ZIP archive (") + what + " cut short)");
  return bytes;
}

// The last end record signature within the search range.
std::uint64_t FindEndRecord(ArchiveSource& source, std::uint64_t end_search) {
  const std::uint64_t size = source.Size();
  if (size < kEndRecordSize) throw ZipFormatError("not a ZIP archive (no end record)");
  const std::uint64_t searched = std::min(size, end_search);
  const std::vector<std::uint8_t> tail = Read(source, size - searched, searched, "the end");
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;)
    if (Long(tail, at) == kEndRecordSignature) return size - searched + at;
  throw ZipFormatError("not a ZIP archive (no end record within the last " + std::to_string(end_search) + " bytes)");
}

struct DirectoryPlace {
  std::uint64_t count;
  std::uint64_t size;
  std::uint64_t offset;  // as stated
  std::uint64_t found;   // where the directory must end: the (ZIP64) end record
  bool zip64 = false;
};

DirectoryPlace ReadEndRecords(ArchiveSource& source, std::uint64_t end) {
  const std::vector<std::uint8_t> record = Read(source, end, kEndRecordSize, "the end record");
  if (Word(record, 4) != 0 || Word(record, 6) != 0 || Word(record, 8) != Word(record, 10))
    throw ZipFormatError("damaged ZIP archive (an archive split over several disks)");
  DirectoryPlace place{Word(record, 10), Long(record, 12), Long(record, 16), end};
  if (end < kZip64LocatorSize) return place;
  const std::vector<std::uint8_t> locator = Read(source, end - kZip64LocatorSize, kZip64LocatorSize, "the end");
  if (Long(locator, 0) != kZip64LocatorSignature) return place;
  // The ZIP64 end record lies just before its locator; its stated offset is not trusted
  // any more than the directory's.
  if (end < kZip64LocatorSize + kZip64EndSize) throw ZipFormatError("damaged ZIP archive (ZIP64 end record missing)");
  const std::uint64_t at = end - kZip64LocatorSize - kZip64EndSize;
  const std::vector<std::uint8_t> end64 = Read(source, at, kZip64EndSize, "the ZIP64 end record");
  if (Long(end64, 0) != kZip64EndSignature || Long64(end64, 4) != kZip64EndSize - 12)
    throw ZipFormatError("damaged ZIP archive (ZIP64 end record missing)");
  return {Long64(end64, 32), Long64(end64, 40), Long64(end64, 48), at, true};
}

// The extra field of the given id, or nothing.
std::optional<std::span<const std::uint8_t>> ExtraField(std::span<const std::uint8_t> extra, std::uint16_t id) {
  for (std::size_t field = 0; field + 4 <= extra.size();) {
    const std::size_t length = Word(extra, field + 2);
    if (field + 4 + length > extra.size()) break;
    if (Word(extra, field) == id) return extra.subspan(field + 4, length);
    field += 4 + length;
  }
  return std::nullopt;
}

// Sizes and the offset that the record marks as held in its ZIP64 extra field.
void ReadZip64Extra(std::span<const std::uint8_t> extra, ZipRecord& record, bool compressed_32, bool size_32,
                    bool offset_32) {
  if (!size_32 && !compressed_32 && !offset_32) return;
  const auto field = ExtraField(extra, kZip64ExtraId);
  if (!field)
    throw ZipFormatError("damaged ZIP archive (\"" + PrintableName(record.name) + "\" has no ZIP64 field for its sizes)");
  std::size_t at = 0;
  const auto next = [&](std::uint64_t& value) {
    if (at + 8 > field->size()) throw ZipFormatError("damaged ZIP archive (a ZIP64 field cut short)");
    value = Long64(*field, at);
    at += 8;
    record.zip64 = true;
  };
  if (size_32) next(record.size);
  if (compressed_32) next(record.compressed_size);
  if (offset_32) next(record.local_header);
}

// The record's name from its stored bytes and its Unicode Path field: the field's text when
// the field is sound (version 1, the CRC of the stored name, UTF-8), else the stored bytes.
void TakeName(std::span<const std::uint8_t> extra, ZipRecord& record) {
  record.name = record.stored_name;
  const auto field = ExtraField(extra, kUnicodePathId);
  if (!field || field->size() < 5 || (*field)[0] != 1) return;
  const std::string& stored = record.stored_name;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(stored.data()), static_cast<uInt>(stored.size()));
  if (Long(*field, 1) != crc) return;  // written for another name: the name was changed since
  record.unicode_path.assign(field->begin() + 5, field->end());
  if (ValidUtf8(record.unicode_path)) record.name = record.unicode_path;
}

std::string LocalHeaderDamage(ArchiveSource& source, const ZipRecord& record, std::uint64_t directory) {
  if (record.local_header > directory || directory - record.local_header < kLocalHeaderSize)
    return "its local header lies outside the archive's data";
  std::vector<std::uint8_t> header(kLocalHeaderSize);
  if (!source.ReadAt(record.local_header, header) || Long(header, 0) != kLocalHeaderSignature)
    return "no local header where the directory says";
  const std::uint64_t name_length = Word(header, 26), extra_length = Word(header, 28);
  const std::uint64_t data = record.local_header + kLocalHeaderSize + name_length + extra_length;
  if (data > directory || record.compressed_size > directory - data)
    return "its data would reach into the central directory";
  std::string name(name_length, '\0');
  if (!source.ReadAt(record.local_header + kLocalHeaderSize,
                     std::span(reinterpret_cast<std::uint8_t*>(name.data()), name.size())) ||
      name != record.stored_name)
    return "its local header names another file";
  const std::uint16_t kept = kFlagEncrypted | kFlagStrongEncryption | kFlagUtf8Name;
  if ((Word(header, 6) & kept) != (record.flags & kept) || Word(header, 8) != record.method)
    return "its local header disagrees with the directory on method or encryption";
  // Without a data descriptor the local header repeats the CRC and the sizes.
  if (!(record.flags & kFlagDataDescriptor)) {
    const std::uint32_t crc = Long(header, 14), compressed = Long(header, 18), size = Long(header, 22);
    const bool differs = (crc != 0 && crc != record.crc) ||
                         (compressed != 0 && compressed != kMore32 && compressed != record.compressed_size) ||
                         (size != 0 && size != kMore32 && size != record.size);
    if (differs) return "its local header disagrees with the directory on CRC or sizes";
  }
  return "";
}

}  // namespace

CentralDirectory ReadZipDirectory(ArchiveSource& source, std::uint64_t end_search) {
  CentralDirectory directory;
  directory.end_record = FindEndRecord(source, end_search);
  const DirectoryPlace place = ReadEndRecords(source, directory.end_record);
  directory.zip64 = place.zip64;
  if (place.size > place.found || place.offset > place.found - place.size)
    throw ZipFormatError("damaged ZIP archive (the central directory lies outside it)");
  const std::uint64_t start = place.found - place.size;
  const std::uint64_t base = start - place.offset;
  const std::vector<std::uint8_t> bytes = Read(source, start, place.size, "the central directory");

  std::size_t at = 0;
  for (std::uint64_t i = 0; i < place.count; ++i) {
    if (bytes.size() - at < kDirectoryRecordSize || Long(bytes, at) != kDirectoryRecordSignature)
      throw ZipFormatError("damaged ZIP archive (the central directory holds fewer entries than it states)");
    ZipRecord record;
    record.made_by = Word(bytes, at + 4);
    record.flags = Word(bytes, at + 8);
    record.method = Word(bytes, at + 10);
    record.crc = Long(bytes, at + 16);
    record.compressed_size = Long(bytes, at + 20);
    record.size = Long(bytes, at + 24);
    const std::size_t name_length = Word(bytes, at + 28), extra_length = Word(bytes, at + 30),
                      comment_length = Word(bytes, at + 32);
    record.external_attributes = Long(bytes, at + 38);
    record.local_header = Long(bytes, at + 42);
    const std::size_t record_size = kDirectoryRecordSize + name_length + extra_length + comment_length;
    if (bytes.size() - at < record_size) throw ZipFormatError("damaged ZIP archive (a directory record cut short)");
    record.stored_name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + kDirectoryRecordSize),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + kDirectoryRecordSize + name_length));
    const auto extra = std::span(bytes).subspan(at + kDirectoryRecordSize + name_length, extra_length);
    TakeName(extra, record);
    ReadZip64Extra(extra, record, record.compressed_size == kMore32, record.size == kMore32,
                   record.local_header == kMore32);
    if (record.local_header > ~base) throw ZipFormatError("damaged ZIP archive (an offset beyond any archive)");
    record.local_header += base;
    record.damage = LocalHeaderDamage(source, record, start);
    directory.records.push_back(std::move(record));
    at += record_size;
  }
  if (at != bytes.size())
    throw ZipFormatError("damaged ZIP archive (the central directory holds more entries than it states)");

  // Two records over one local header would unpack the same bytes twice under two names.
  std::map<std::uint64_t, std::size_t> first;
  for (std::size_t i = 0; i < directory.records.size(); ++i) {
    ZipRecord& record = directory.records[i];
    const auto [earlier, fresh] = first.emplace(record.local_header, i);
    if (!fresh && record.damage.empty())
      record.damage = "its data is that of \"" + PrintableName(directory.records[earlier->second].name) + "\"";
  }
  return directory;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

bool DosAttributesApply(const ZipRecord& record) {
  const int system = record.made_by >> 8;
  return system == 0 || system == 10 || system == 11 || system == 14;
}

bool IsDirectory(const ZipRecord& record) {
  if (!record.name.empty() && (record.name.back() == '/' || record.name.back() == '\\')) return true;
  if (DosAttributesApply(record)) return (record.external_attributes & 0x10) != 0;
  if (record.made_by >> 8 == 3) return S_ISDIR(record.external_attributes >> 16);
  return false;
}

std::string EncryptionText(const ZipRecord& record) {
  if (record.method == kMethodAes) return "encrypted (AES): it needs a password";
  if (record.flags & kFlagStrongEncryption) return "encrypted (strong encryption): it needs a password";
  if (record.flags & kFlagEncrypted) return "encrypted (ZipCrypto): it needs a password";
  return "";
}

std::string SpecialFileText(const ZipRecord& record) {
  if (record.made_by >> 8 != 3) return "";
  const std::uint32_t mode = record.external_attributes >> 16;
  if (S_ISLNK(mode)) return "a symbolic link";
  if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) return "a device or other special file";
  return "";
}

std::string ComparableName(const std::string& name) {
  std::string comparable = name;
  std::replace(comparable.begin(), comparable.end(), '\\', '/');
  while (!comparable.empty() && comparable.back() == '/') comparable.pop_back();
  return comparable;
}

std::vector<std::string> NameClashes(const std::vector<ZipRecord>& records) {
  std::vector<std::string> clashes(records.size());
  std::map<std::string, std::size_t> named;  // the first record of each name
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto [earlier, fresh] = named.emplace(ComparableName(records[i].name), i);
    if (fresh) continue;
    const ZipRecord& other = records[earlier->second];
    if (IsDirectory(other) != IsDirectory(records[i]))
      clashes[i] = "a file and a directory of one name (with \"" + PrintableName(other.name) + "\")";
    else if (!IsDirectory(other))
      clashes[i] = "names the same file as \"" + PrintableName(other.name) + "\"";
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string name = ComparableName(records[i].name);
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      const auto parent = named.find(name.substr(0, slash));
      if (parent != named.end() && !IsDirectory(records[parent->second]) && clashes[i].empty())
        clashes[i] = "lies below \"" + PrintableName(records[parent->second].name) + "\", which is a file";
    }
  }
  return clashes;
}

std::string PrintableName(const std::string& name) {
  std::string printable;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      printable += escaped;
    } else {
      printable += c;
    }
  }
  return printable;
}

}  // namespace tailpack
