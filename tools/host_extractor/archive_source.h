// The bytes of one ZIP archive, wherever they lie (behind the extractor program in its own
// file, or in memory), and libarchive readers over them.
#pragma once

#include <archive.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tailpack {

struct ArchiveReaderDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReaderDeleter>;

class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;

  virtual std::uint64_t Size() const = 0;
  // Fills buffer from offset; false when the bytes are not there or cannot be read.
  virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;

  // A ZIP reader before the first entry that sees only the first `size` bytes. The readers
  // share one position: only one may be in use at a time. Throws std::runtime_error when
  // libarchive takes the bytes for no archive.
  ArchiveReader Open(std::uint64_t size);

 private:
  static la_ssize_t Read(archive*, void* self, const void** block);
  static la_int64_t Seek(archive*, void* self, la_int64_t offset, int whence);
  static la_int64_t Skip(archive*, void* self, la_int64_t request);

  std::uint64_t visible_ = 0;   // the bytes the reader sees
  std::uint64_t position_ = 0;  // its position within them
  std::array<std::uint8_t, 65536> buffer_{};
};

class MemoryArchive : public ArchiveSource {
 public:
  // The bytes must outlive the source.
  explicit MemoryArchive(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace tailpack
