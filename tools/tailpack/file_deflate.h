// The data of one file as a ZIP entry holds it: deflated, or stored when deflate does not
// make it smaller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "library_io/library_format.h"

namespace tailpack {

// best: libdeflate's near-optimal parsing, its blocks then cut again by their cost; fast:
// a middle level, about as quick as zlib's default; store: no compression.
enum class Compression { kBest, kFast, kStore };

// "best", "fast" or "store"; nothing for any other text.
std::optional<Compression> ParseCompression(std::string_view text);

// Files up to this size are read whole and deflated in one piece. Larger ones go through
// zlib's streaming deflate at its best level, so that no file sits in memory twice.
inline constexpr std::uint64_t kWholeFileLimit = 64ull * 1024 * 1024;

struct PackedFile {
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  Bytes data;  // as the entry holds it
};

// Reads the file, which must hold size bytes, and packs it; above whole_file_limit bytes
// it is streamed. Throws std::runtime_error naming the file when it cannot be read or its
// size changed.
PackedFile PackFile(const std::filesystem::path& path, std::uint64_t size, Compression compression,
                    std::uint64_t whole_file_limit = kWholeFileLimit);

}  // namespace tailpack
