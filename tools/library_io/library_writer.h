// Builds installer files: a stub executable followed by a member library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library_io/library_format.h"

namespace tailpack {

struct Member {
  std::string name;
  Bytes data;
};

// A member known only by name and size, for laying out files too large to hold in memory.
struct MemberPlan {
  std::string name;
  std::uint64_t size = 0;
};

// Throws LibraryError unless the installer can find a member by this name: 1 to 12
// characters, no lower-case letters a-z (lookups upper-case the query, not the directory).
void CheckMemberName(std::string_view name);

// The directory for members laid back to back after a stub of stub_size bytes, with
// absolute offsets. Throws LibraryError for more than 64 members, a bad or repeated
// name, or a size or offset beyond a signed 32-bit number.
std::vector<MemberEntry> PlanDirectory(std::uint64_t stub_size, std::span<const MemberPlan> members);

// The directory entries followed by the trailer, exactly as they end the file.
Bytes EncodeDirectory(std::span<const MemberEntry> entries);

// The complete installer file: stub, members, directory, trailer. Throws LibraryError
// when the installer could not read the result (see PlanDirectory and CheckTrailerFound).
Bytes BuildInstaller(std::span<const std::uint8_t> stub, std::span<const Member> members);

// Throws LibraryError unless the installer's marker scan over this file stops at the
// trailer that starts at trailer_offset, and not at marker bytes in the stub or a member.
void CheckTrailerFound(std::span<const std::uint8_t> file, std::uint64_t trailer_offset);

// Low-level writing without any checks, for libraries the installer must survive.
struct RawEntry {
  std::string name;                           // the first 12 bytes fill the name field, zero padded
  std::int32_t size = 0;
  std::int32_t offset = 0;
  std::optional<std::uint8_t> name_length{};  // written instead of the name's own length
};
void AppendRawEntry(Bytes& out, const RawEntry& entry);
void AppendTrailer(Bytes& out, std::int16_t count);

}  // namespace tailpack
