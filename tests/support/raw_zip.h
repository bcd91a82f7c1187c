// ZIP archives written field by field, so that a test can make any archive it needs:
// names no packer would take, sizes and checksums that lie, link and directory
// attributes, encryption flags, methods no extractor reads, long comments. The
// extractors' tests build their hostile archives with it.
#ifndef TAILPACK_TESTS_SUPPORT_RAW_ZIP_H_
#define TAILPACK_TESTS_SUPPORT_RAW_ZIP_H_

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

namespace test_support {

// Host systems in the high byte of "version made by".
constexpr uint16_t kMadeOnDos = 0x0014;
constexpr uint16_t kMadeOnUnix = 0x0314;

// MS-DOS attributes in the low byte of the external attributes.
constexpr uint32_t kDosReadOnly = 0x01;
constexpr uint32_t kDosHidden = 0x02;
constexpr uint32_t kDosSystem = 0x04;
constexpr uint32_t kDosDirectory = 0x10;
constexpr uint32_t kDosArchive = 0x20;
// A Unix mode in the high half of the external attributes.
constexpr uint32_t UnixMode(uint32_t mode) { return mode << 16; }

struct RawEntry {
  std::string name = {};
  std::string data = {};  // the contents; stored, or deflated when method is 8
  uint16_t method = 0;    // 0 stored, 8 deflated; any other number keeps `data` as it is
  uint16_t flags = 0;     // bit 0 encrypted, bit 3 data descriptor, bit 11 UTF-8 name
  uint16_t made_by = kMadeOnDos;
  uint32_t external_attributes = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0x21;  // 1980-01-01
  std::string extra = {};    // the extra fields, in the local header and the directory record
  // What the headers claim, when it is not the truth.
  std::optional<uint32_t> crc = {};
  std::optional<uint32_t> size = {};
  std::optional<uint32_t> compressed_size = {};
  // The bytes written as the entry's data, when not `data` compressed.
  std::optional<std::string> raw_data = {};
};

// Where the records of an archive lie, counted from its first byte.
struct RawZipLayout {
  std::vector<size_t> local_headers;
  std::vector<size_t> directory_records;
  size_t directory = 0;
  size_t end_record = 0;
};

std::string RawZip(const std::vector<RawEntry>& entries, const std::string& comment = "",
                   RawZipLayout* layout = nullptr);

// Raw deflate (no zlib header), as ZIP stores it. Level and strategy as zlib takes
// them: level 0 makes stored blocks only; kFixedCodes makes fixed Huffman blocks,
// kRunsOnly matches at distance 1 only.
enum DeflateStrategy { kDefaultStrategy = 0, kRunsOnly = 3, kFixedCodes = 4 };
std::string Deflated(const std::string& data, int level = 9, DeflateStrategy strategy = kDefaultStrategy);

uint32_t ZipCrc32(const std::string& data);

// The DOS form of a date and time, as the headers hold them.
uint16_t DosDate(int year, int month, int day);
uint16_t DosTime(int hour, int minute, int second);

// A stored entry with the given date, time and external attributes.
RawEntry DatedEntry(const std::string& name, const std::string& data, uint16_t date, uint16_t time,
                    uint32_t attributes);

// Overwrite a little-endian field.
// An Info-ZIP Unicode Path extra field (0x7075) giving `utf8` for the stored name
// whose CRC-32 is `stored_crc`.
std::string UnicodePathField(uint32_t stored_crc, const std::string& utf8);

void Patch16(std::string& zip, size_t at, uint16_t value);
void Patch32(std::string& zip, size_t at, uint32_t value);

}  // namespace test_support

#endif  // TAILPACK_TESTS_SUPPORT_RAW_ZIP_H_
