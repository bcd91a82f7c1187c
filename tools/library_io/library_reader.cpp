#include "library_io/library_reader.h"

#include <string>

#include "library_io/file_bytes.h"

namespace tailpack {
namespace {

std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

std::optional<std::uint64_t> FindMarker(std::span<const std::uint8_t> file) {
  const std::size_t start = file.size() > kMarkerWindow ? file.size() - kMarkerWindow : 0;
  std::size_t matched = 0;
  for (std::size_t position = start; position < file.size(); ++position) {
    if (file[position] != kMarker[matched]) {
      matched = 0;
      continue;
    }
    if (++matched == kMarker.size()) return position + 1 - kMarker.size();
  }
  return std::nullopt;
}

Library ReadLibrary(std::span<const std::uint8_t> file) {
  const std::optional<std::uint64_t> marker = FindMarker(file);
  if (!marker) throw LibraryError("no member library: no marker \"JuNX\" in the last 1280 bytes");
  if (*marker + kTrailerSize > file.size())
    throw LibraryError("the file ends before the entry count that follows the marker");
  const auto count = static_cast<std::int16_t>(ReadLittleEndian(file.subspan(*marker + 4, 2)));
  if (count < 0 || count > kMaxEntries)
    throw LibraryError("entry count " + std::to_string(count) + " is outside 0 to 64");
  const std::uint64_t directory_size = std::uint64_t(count) * kEntrySize;
  if (directory_size > *marker)
    throw LibraryError("the directory of " + std::to_string(count) +
                       " entries would begin before the start of the file");

  Library library{.entries = {}, .trailer_offset = *marker};
  const std::uint64_t directory_start = *marker - directory_size;
  for (int number = 1; number <= count; ++number) {
    const auto entry = file.subspan(directory_start + std::uint64_t(number - 1) * kEntrySize, kEntrySize);
    const int length = entry[0];
    if (length > kNameFieldSize)
      throw LibraryError("entry " + std::to_string(number) + " has a name length of " +
                         std::to_string(length) + ", above 12");
    library.entries.push_back({std::string(entry.begin() + 1, entry.begin() + 1 + length),
                               static_cast<std::int32_t>(ReadLittleEndian(entry.subspan(kEntrySizeAt, 4))),
                               static_cast<std::int32_t>(ReadLittleEndian(entry.subspan(kEntryOffsetAt, 4)))});
  }
  return library;
}

Library ReadLibraryFile(const std::filesystem::path& path) {
  try {
    return ReadLibrary(ReadFileBytes(path));
  } catch (const LibraryError& error) {
    throw LibraryError(path.string() + ": " + error.what());
  }
}

std::span<const std::uint8_t> MemberData(std::span<const std::uint8_t> file, const MemberEntry& entry) {
  if (entry.offset < 0 || entry.size < 0 ||
      std::uint64_t(entry.offset) + std::uint64_t(entry.size) > file.size())
    throw LibraryError("member \"" + entry.name + "\" reaches outside the file");
  return file.subspan(entry.offset, entry.size);
}

}  // namespace tailpack
