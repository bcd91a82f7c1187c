/*
 * Reads the trailer and directory byte by byte without judging them, so readers can refuse damage
 * and verification can report it. ScanLibrary records every place the marker bytes occur, asks
 * FindMarker where the installer's own scan would stop, and has ScanDirectory read the directory
 * ending there, one 21-byte entry at a time through ScanEntry.
 */
#include "library_io/library_scan.h"

#include <algorithm>

namespace tailpack {
namespace {

std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  // Walks from the last byte to the first, so the last byte ends up most significant: {0x34, 0x12}
  // gives 0x1234.
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

ScannedEntry ScanEntry(std::span<const std::uint8_t> entry) {
  const std::uint8_t length = entry[kEntryNameLengthAt];
  // A length of 0 gives an empty name. A length above the field's capacity is cut to the whole
  // field, while name_length keeps the written value.
  const auto name = entry.subspan(kEntryNameAt, std::min<std::size_t>(length, kMemberNameCapacity));
  // Size and offset are read unsigned and then narrowed, so a value with its top bit set becomes
  // negative, which MemberData refuses.
  return {.member = {std::string(name.begin(), name.end()),
                     static_cast<std::int32_t>(ReadLittleEndian(entry.subspan(kEntrySizeAt, 4))),
                     static_cast<std::int32_t>(ReadLittleEndian(entry.subspan(kEntryOffsetAt, 4)))},
          .name_length = length};
}

}  // namespace

std::optional<std::uint64_t> FindMarker(std::span<const std::uint8_t> file) {
  const std::size_t start = file.size() > kMarkerWindow ? file.size() - kMarkerWindow : 0;
  std::size_t matched = 0;
  for (std::size_t position = start; position < file.size(); ++position) {
    // A mismatch resets to 0 without comparing this byte with the marker's first byte again. In
    // "JJuNX", the second 'J' fails as the expected 'u', and the marker that starts there is never
    // found.
    if (file[position] != kMarker[matched]) {
      matched = 0;
      continue;
    }
    // position is the marker's last byte, so stepping back by the marker's length less one gives
    // its first byte.
    if (++matched == kMarker.size()) return position + 1 - kMarker.size();
  }
  return std::nullopt;
}

Directory ScanDirectory(std::span<const std::uint8_t> file, std::uint64_t trailer_offset) {
  Directory directory;
  directory.trailer_offset = trailer_offset;
  // The trailer is the marker plus a two-byte count, and all of it must lie inside the file.
  if (trailer_offset + kTrailerSize > file.size()) {
    directory.fault = DirectoryFault::kNoEntryCount;
    return directory;
  }
  // Narrowing to int16 turns the stored bytes FF FF into -1, which the range check then refuses.
  directory.count = static_cast<std::int16_t>(ReadLittleEndian(file.subspan(trailer_offset + kMarker.size(), 2)));
  if (directory.count < 0 || directory.count > kMaxMembers) {
    directory.fault = DirectoryFault::kCountOutOfRange;
    return directory;
  }
  const std::uint64_t size = std::uint64_t(directory.count) * kMemberEntrySize;
  // Three entries need 63 bytes, so a trailer at byte 50 would put the first entry before byte 0.
  if (size > trailer_offset) {
    directory.fault = DirectoryFault::kBeforeFileStart;
    return directory;
  }
  // The entries sit directly before the marker and are read in file order.
  for (std::uint64_t at = trailer_offset - size; at < trailer_offset; at += kMemberEntrySize)
    directory.entries.push_back(ScanEntry(file.subspan(at, kMemberEntrySize)));
  return directory;
}

LibraryScan ScanLibrary(std::span<const std::uint8_t> file) {
  LibraryScan scan;
  // Every occurrence is recorded, including marker bytes in the stub or a member that the
  // installer never looks at.
  for (auto at = file.begin(); (at = std::search(at, file.end(), kMarker.begin(), kMarker.end())) != file.end(); ++at)
    scan.markers.push_back(std::uint64_t(at - file.begin()));
  if (const std::optional<std::uint64_t> trailer = FindMarker(file)) scan.directory = ScanDirectory(file, *trailer);
  return scan;
}

}  // namespace tailpack
