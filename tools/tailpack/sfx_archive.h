// Self-extracting archives: an extractor program, a ZIP archive of the product's files
// (zip_writer.h) and the trailer that points at the archive (host_extractor/sfx_trailer.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "library_io/library_format.h"

namespace tailpack {

struct ArchiveEntry {
  std::string name;  // as stored, '/' between components; directories end with '/'
  bool directory = false;
  std::uint64_t size = 0;  // unpacked
};

// The entries of the archive, read the way the extractor will read them. Throws
// std::runtime_error naming source when the extractor would refuse the archive or one
// of its entries.
std::vector<ArchiveEntry> CheckZip(std::span<const std::uint8_t> zip, const std::filesystem::path& source);

// The extractor followed by the archive and the trailer.
Bytes JoinSfx(const Bytes& stub, const Bytes& zip);

}  // namespace tailpack
