// The member library at the end of an installer file, read as far as it can be read:
// every marker, and the directory before the marker the installer stops at, damage
// included. ReadLibrary refuses what it finds; verify reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "library_io/library_format.h"

namespace tailpack {

// Where the installer's marker scan stops: it starts 1280 bytes before the end (or at the
// start of a shorter file) and, after a mismatch, does not compare the mismatching byte
// with the marker's first byte again. Gives the marker's first byte, or nothing.
std::optional<std::uint64_t> FindMarker(std::span<const std::uint8_t> file);

struct ScannedEntry {
  // The name is the name field's first name_length bytes, all 12 of them when the
  // length is larger: the installer then compares the whole field.
  MemberEntry member;
  std::uint8_t name_length = 0;  // as written
};

// Why the installer cannot open a directory.
enum class DirectoryFault {
  kNone,
  kNoEntryCount,     // the file ends within the two bytes after the marker
  kCountOutOfRange,  // below 0 or above 64
  kBeforeFileStart,  // the entries would begin before the file's first byte
};

struct Directory {
  std::uint64_t trailer_offset = 0;  // the marker's first byte
  std::int16_t count = 0;            // as written, when the file holds it
  DirectoryFault fault = DirectoryFault::kNone;
  std::vector<ScannedEntry> entries;  // in directory order; none when there is a fault
};

// The directory that ends at the trailer whose marker starts at trailer_offset.
Directory ScanDirectory(std::span<const std::uint8_t> file, std::uint64_t trailer_offset);

struct LibraryScan {
  std::vector<std::uint64_t> markers;  // every place the marker's bytes stand, in file order
  std::optional<Directory> directory;  // before the marker FindMarker gives, if any
};

LibraryScan ScanLibrary(std::span<const std::uint8_t> file);

}  // namespace tailpack
