#include "tailpack/dos_zip.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "dos_extractor/device_names.h"

namespace tailpack {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kDirectoryRecordSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// The extractor looks for the end record only this far from the end of its file.
constexpr std::size_t kEndSearchBytes = 65536 + kEndRecordSize;
// It keeps file positions and sizes in signed 32-bit numbers.
constexpr std::uint64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxName = 79;

constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
std::optional<std::string> ComponentRefusal(std::string_view component) {
  if (component.empty()) return "an empty name component";
  for (const char c : component) {
    if (c >= 'a' && c <= 'z') return "a lower-case letter (DOS names are upper case)";
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         kPunctuation.find(c) != std::string_view::npos;
    if (!allowed) {
      if (c > ' ' && c < 0x7F) return std::string("the character '") + c + "', which a DOS name cannot hold";
      return "a space, control or non-ASCII character, which a DOS name cannot hold";
    }
  }
  const std::size_t dot = component.find('.');
  const std::string_view base = component.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : component.substr(dot + 1);
  const bool eight_three = !base.empty() && base.size() <= 8 && extension.find('.') == std::string_view::npos &&
                           extension.size() <= 3 && (dot == std::string_view::npos || !extension.empty());
  if (!eight_three)
    return "\"" + std::string(component) + "\" is no 8.3 name (1 to 8 characters, then a dot and 1 to 3)";
  if (NamesDevice(component.data(), component.data() + component.size()))
    return "\"" + std::string(component) + "\" would name the DOS device " + std::string(base);
  return std::nullopt;
}

// Little-endian fields of the archive; reading past its end is a damaged archive.
class ZipBytes {
 public:
  ZipBytes(const Bytes& bytes, const std::filesystem::path& source) : bytes_(bytes), source_(source) {}

  std::uint16_t Word(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t Long(std::size_t at) const { return Word(at) | static_cast<std::uint32_t>(Word(at + 2)) << 16; }
  std::string Text(std::size_t at, std::size_t length) const {
    Need(at, length);
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  std::size_t size() const { return bytes_.size(); }

  [[noreturn]] void Unreadable(const std::string& reason) const {
    throw std::runtime_error(source_.string() + ": the DOS extractor cannot read this archive: " + reason);
  }

 private:
  void Need(std::size_t at, std::size_t length) const {
    if (at > bytes_.size() || length > bytes_.size() - at) Unreadable("damaged, a record runs past its end");
  }

  const Bytes& bytes_;
  const std::filesystem::path& source_;
};

// The end record the extractor finds: the last signature within its search range.
std::size_t FindEndRecord(const ZipBytes& zip, std::size_t trailer_size) {
  const std::size_t searched = kEndSearchBytes > trailer_size ? kEndSearchBytes - trailer_size : 0;
  const std::size_t lowest = zip.size() > searched ? zip.size() - searched : 0;
  for (std::size_t at = zip.size() >= kEndRecordSize ? zip.size() - kEndRecordSize + 1 : 0; at-- > lowest;)
    if (zip.Long(at) == kEndSignature) return at;
  zip.Unreadable("no end record within the last 64 KB (is the archive comment too long?)");
}

struct DirectoryRecord {
  std::string name;
  std::uint16_t flags;
  std::uint16_t method;
  std::uint32_t compressed_size;
  std::uint32_t size;
  std::uint32_t local_header;
  bool zip64_extra = false;
};

DirectoryRecord ReadDirectoryRecord(const ZipBytes& zip, std::size_t& at) {
  if (zip.Long(at) != kDirectorySignature) zip.Unreadable("damaged central directory");
  DirectoryRecord record{};
  record.flags = zip.Word(at + 8);
  record.method = zip.Word(at + 10);
  record.compressed_size = zip.Long(at + 20);
  record.size = zip.Long(at + 24);
  const std::size_t name_length = zip.Word(at + 28), extra_length = zip.Word(at + 30);
  record.local_header = zip.Long(at + 42);
  record.name = zip.Text(at + kDirectoryRecordSize, name_length);
  const std::size_t extra = at + kDirectoryRecordSize + name_length;
  for (std::size_t field = extra; field + 4 <= extra + extra_length; field += 4 + zip.Word(field + 2))
    if (zip.Word(field) == kZip64ExtraId) record.zip64_extra = true;
  at = extra + extra_length + zip.Word(at + 32);
  return record;
}

std::optional<std::string> DosEntryRefusal(const ZipBytes& zip, std::size_t base, const DirectoryRecord& entry) {
  if (auto refusal = DosNameRefusal(entry.name)) return refusal;
  if (entry.flags & 0x0001) return "an encrypted entry";
  if (entry.method != 0 && entry.method != 8)
    return "compression method " + std::to_string(entry.method) + " (the DOS extractor reads stored and deflated)";
  constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
  if (entry.zip64_extra || entry.size == kZip64Marker || entry.compressed_size == kZip64Marker ||
      entry.local_header == kZip64Marker)
    return "ZIP64 sizes, which the DOS extractor cannot read";
  if (entry.size > kMaxPosition || entry.compressed_size > kMaxPosition)
    return "more than " + std::to_string(kMaxPosition) + " bytes";
  const std::size_t local = base + entry.local_header;
  if (local + kLocalHeaderSize > zip.size() || zip.Long(local) != kLocalSignature) return "a damaged local header";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DosNameRefusal(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.size() > kMaxName) return "a name longer than " + std::to_string(kMaxName) + " characters";
  if (name.back() == '/') name.remove_suffix(1);
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (auto refusal = ComponentRefusal(name.substr(start, end - start))) return refusal;
    start = end + 1;
  }
  return std::nullopt;
}

void CheckDosZip(const Bytes& bytes, const std::filesystem::path& source, std::size_t trailer_size) {
  const ZipBytes zip(bytes, source);
  if (bytes.size() + trailer_size > kMaxPosition)
    zip.Unreadable("larger than " + std::to_string(kMaxPosition) + " bytes");
  const std::size_t end = FindEndRecord(zip, trailer_size);
  const std::uint16_t entry_count = zip.Word(end + 10);
  const std::uint32_t directory_size = zip.Long(end + 12), directory_offset = zip.Long(end + 16);
  if ((end >= kZip64LocatorSize && zip.Long(end - kZip64LocatorSize) == kZip64LocatorSignature) ||
      entry_count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF)
    zip.Unreadable("a ZIP64 archive");
  if (zip.Word(end + 4) != 0 || zip.Word(end + 6) != 0) zip.Unreadable("an archive split over several disks");
  // Offsets count from the archive's first byte, or from the start of a file it was part of.
  if (directory_size > end || directory_offset > end - directory_size)
    zip.Unreadable("damaged, the central directory lies outside it");
  const std::size_t base = end - directory_size - directory_offset;

  std::string refusals;
  std::size_t at = end - directory_size;
  for (std::uint16_t i = 0; i < entry_count; ++i) {
    const DirectoryRecord entry = ReadDirectoryRecord(zip, at);
    if (const auto refusal = DosEntryRefusal(zip, base, entry)) refusals += "\n  \"" + entry.name + "\": " + *refusal;
  }
  if (!refusals.empty()) throw std::runtime_error(source.string() + ": the DOS extractor refuses" + refusals);
}

}  // namespace tailpack
