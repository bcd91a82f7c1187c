// Reads the member library at the end of an installer file the way the installer does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "library_io/library_format.h"
#include "library_io/library_scan.h"

namespace tailpack {

struct Library {
  std::vector<MemberEntry> entries;
  std::uint64_t trailer_offset = 0;  // position of the marker's first byte
};

// The directory of the library that ends the file. Throws LibraryError when the installer
// could not open it: no marker, no entry count, a count below 0 or above 64, a directory
// reaching before the file's start, or a name length above 12.
Library ReadLibrary(std::span<const std::uint8_t> file);
Library ReadLibraryFile(const std::filesystem::path& path);

// A member's bytes; throws LibraryError when the entry reaches outside the file.
std::span<const std::uint8_t> MemberData(std::span<const std::uint8_t> file, const MemberEntry& entry);

}  // namespace tailpack
