// The ZIP archive appended to a self-extracting file: only the archive's own bytes, from
// its first byte to the trailer.
#pragma once

#include <cstdint>
#include <filesystem>

#include "host_extractor/archive_source.h"

namespace tailpack {

class AppendedArchive : public ArchiveSource {
 public:
  // Throws std::runtime_error when the file cannot be read or ends without a trailer.
  explicit AppendedArchive(const std::filesystem::path& path);
  ~AppendedArchive() override;
  AppendedArchive(const AppendedArchive&) = delete;
  AppendedArchive& operator=(const AppendedArchive&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;

 private:
  int descriptor_ = -1;
  std::uint64_t begin_ = 0;  // the archive's first byte in the file
  std::uint64_t size_ = 0;   // the archive's bytes, up to the trailer
};

}  // namespace tailpack
