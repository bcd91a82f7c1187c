// A host self-extracting archive is the extractor program, a ZIP archive and this 16-byte
// trailer: the offset of the archive's first byte from the start of the file (64 bits,
// little-endian) and the magic "TailSFX" followed by byte 1Ah. The ZIP archive's own offsets
// count from its first byte, so the archive can be read as a file of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tailpack {

inline constexpr std::size_t kSfxTrailerSize = 16;
inline constexpr std::array<std::uint8_t, 8> kSfxMagic{'T', 'a', 'i', 'l', 'S', 'F', 'X', 0x1A};

using SfxTrailer = std::array<std::uint8_t, kSfxTrailerSize>;

inline SfxTrailer EncodeSfxTrailer(std::uint64_t archive_offset) {
  SfxTrailer trailer{};
  for (std::size_t i = 0; i < 8; ++i) trailer[i] = static_cast<std::uint8_t>(archive_offset >> (8 * i));
  for (std::size_t i = 0; i < kSfxMagic.size(); ++i) trailer[8 + i] = kSfxMagic[i];
  return trailer;
}

// The archive offset from the last kSfxTrailerSize bytes of a file of file_size bytes, or
// nothing when they are no trailer or point outside the file.
inline std::optional<std::uint64_t> DecodeSfxTrailer(const SfxTrailer& trailer, std::uint64_t file_size) {
  for (std::size_t i = 0; i < kSfxMagic.size(); ++i)
    if (trailer[8 + i] != kSfxMagic[i]) return std::nullopt;
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < 8; ++i) offset |= std::uint64_t{trailer[i]} << (8 * i);
  if (file_size < kSfxTrailerSize || offset > file_size - kSfxTrailerSize) return std::nullopt;
  return offset;
}

}  // namespace tailpack
