// The ZIP archive appended to a self-extracting file, read by libarchive through callbacks
// that show it only the archive's own bytes.
#pragma once

#include <archive.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace tailpack {

struct ArchiveReaderDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReaderDeleter>;

class AppendedArchive {
 public:
  // Throws std::runtime_error when the file cannot be read or ends without a trailer.
  explicit AppendedArchive(const std::filesystem::path& path);
  ~AppendedArchive();
  AppendedArchive(const AppendedArchive&) = delete;
  AppendedArchive& operator=(const AppendedArchive&) = delete;

  // A reader before the first entry. Each pass over the entries needs a reader of its own,
  // and only one may be in use at a time.
  ArchiveReader Open();

 private:
  static la_ssize_t Read(archive*, void* self, const void** block);
  static la_int64_t Seek(archive*, void* self, la_int64_t offset, int whence);
  static la_int64_t Skip(archive*, void* self, la_int64_t request);

  int descriptor_ = -1;
  std::int64_t begin_ = 0;     // the archive's first byte in the file
  std::int64_t size_ = 0;      // the archive's bytes, up to the trailer
  std::int64_t position_ = 0;  // within the archive
  std::array<char, 65536> buffer_{};
};

}  // namespace tailpack
