// The member library appended to an installer: members back to back, a directory of
// 21-byte entries and a 6-byte trailer (marker and entry count). All numbers little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/format.h"

namespace tailpack {

using Bytes = std::vector<std::uint8_t>;

// "JuNX": the installer scans for these bytes near the end of its own file.
inline constexpr std::array<std::uint8_t, 4> kMarker{0x4A, 0x75, 0x4E, 0x58};

// One directory entry as the installer sees it; offset counts from the file's first byte.
struct MemberEntry {
  std::string name;
  std::int32_t size = 0;
  std::int32_t offset = 0;

  bool operator==(const MemberEntry&) const = default;
};

// A library that cannot be built or read; the message says what is wrong.
class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tailpack
