// The central directory of a ZIP archive, read field by field, and what it and the local
// headers tell before anything is unpacked: the extractors decide from it whether they can
// write the whole archive, and the packer and `tailpack verify` hold archives to the same.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host_extractor/archive_source.h"

namespace tailpack {

// The signatures that open an archive's records, for its reader and its writer.
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kDirectoryRecordSignature = 0x02014B50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054B50;

// The end record without its comment, and how far from the archive's end it is looked
// for: the record and the longest comment.
inline constexpr std::uint64_t kEndRecordSize = 22;
inline constexpr std::uint64_t kEndRecordSearch = kEndRecordSize + 65535;
// A local header without its name and extra field.
inline constexpr std::size_t kLocalHeaderSize = 30;

struct ZipRecord {
  // The name the extractor writes: the UTF-8 name of a sound Unicode Path field (its CRC
  // of the stored name matches, its text is UTF-8), as the unzip tools take it; otherwise
  // the stored bytes.
  std::string name;
  std::string stored_name;   // the bytes as stored
  std::string unicode_path;  // the text of a Unicode Path field for the stored name, else 
  std::uint16_t made_by = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t external_attributes = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_header = 0;  // from the archive's first byte
  bool zip64 = false;              // a size or the offset came from a ZIP64 field
  // Why the local header or the data cannot be where the directory says; empty when they are.
  std::string damage;
};

struct CentralDirectory {
  std::vector<ZipRecord> records;  // in the central directory's order
  std::uint64_t end_record = 0;    // where the end record starts
  bool zip64 = false;              // the directory was found through a ZIP64 end record
};

// No end record, or a central directory that cannot be read.
class ZipFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the directory of the archive whose end record lies within the last end_search bytes
// of source, and checks each entry's local header. A directory that holds more or fewer
// records than the end record states is damaged. Offsets count from the archive's first
// byte, or from the start of a file it was appended to (then the directory's own place
// tells the difference). Throws ZipFormatError.
CentralDirectory ReadZipDirectory(ArchiveSource& source, std::uint64_t end_search = kEndRecordSearch);

// Flag bits and methods.
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
inline constexpr std::uint16_t kFlagUtf8Name = 0x0800;
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;
inline constexpr std::uint16_t kMethodAes = 99;

// Whether the bytes are UTF-8: every sequence complete, 1 to 4 bytes long.
bool ValidUtf8(std::string_view text);

// Whether the low byte of the external attributes holds MS-DOS attributes: made on MS-DOS
// (FAT, VFAT) or Windows (NTFS).
bool DosAttributesApply(const ZipRecord& record);
// A directory: the name ends in '/' or '\', or the attributes say so.
bool IsDirectory(const ZipRecord& record);
// Why the entry needs a password, or "" when it does not.
std::string EncryptionText(const ZipRecord& record);
// "a symbolic link", "a device or other special file" for a Unix entry of that type, or "".
std::string SpecialFileText(const ZipRecord& record);

// The name with '/' between components and no trailing separator, as the two extractors
// compare names.
std::string ComparableName(const std::string& name);

// Per record, why it clashes with another (two entries naming one file, a file and a
// directory of one name, an entry below a file), or "". The first of two keeps its place.
std::vector<std::string> NameClashes(const std::vector<ZipRecord>& records);

// A name for messages: bytes below 20h and 7Fh written as \xNN, so that a hostile name
// cannot drive a terminal.
std::string PrintableName(const std::string& name);

}  // namespace tailpack
