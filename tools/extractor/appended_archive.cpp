/*
 * Finds the ZIP archive appended to a self-extracting file through its end trailer and shows
 * libarchive only the archive's bytes. The constructor fixes begin_ and size_; Open resets
 * position_, which Read, Seek and Skip share, so libarchive's offsets count from the archive's
 * first byte.
 */
#include "extractor/appended_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "extractor/archive_error.h"
#include "extractor/sfx_trailer.h"

namespace tailpack {

AppendedArchive::AppendedArchive(const std::filesystem::path& path) {
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) throw std::runtime_error(path.string() + ": " + std::strerror(errno));
  struct stat status {};
  SfxTrailer trailer{};
  std::optional<std::uint64_t> offset;
  if (::fstat(descriptor_, &status) == 0 && status.st_size >= static_cast<off_t>(kSfxTrailerSize) &&
      ::pread(descriptor_, trailer.data(), trailer.size(), status.st_size - kSfxTrailerSize) ==
          static_cast<ssize_t>(trailer.size()))
    offset = DecodeSfxTrailer(trailer, static_cast<std::uint64_t>(status.st_size));
  if (!offset) {
    ::close(descriptor_);
    throw std::runtime_error(path.string() + ": no archive appended");
  }
  begin_ = static_cast<std::int64_t>(*offset);
  // The archive runs from begin_ to the trailer: a 10,000-byte file with begin_ 4,000 gives 6,000
  // less the trailer size.
  size_ = status.st_size - static_cast<std::int64_t>(kSfxTrailerSize) - begin_;
}

AppendedArchive::~AppendedArchive() { ::close(descriptor_); }

ArchiveReader AppendedArchive::Open() {
  ArchiveReader reader(archive_read_new());
  // A previous pass moved position_; each new reader starts at the archive's first byte.
  position_ = 0;
  // The seekable reader takes the entries from the central directory at the archive's end.
  archive_read_support_format_zip_seekable(reader.get());
  archive_read_set_callback_data(reader.get(), this);
  archive_read_set_read_callback(reader.get(), Read);
  archive_read_set_seek_callback(reader.get(), Seek);
  archive_read_set_skip_callback(reader.get(), Skip);
  if (archive_read_open1(reader.get()) != ARCHIVE_OK)
    throw std::runtime_error(std::string("damaged archive: ") + ArchiveErrorText(reader.get()));
  return reader;
}

la_ssize_t AppendedArchive::Read(archive* reader, void* self, const void** block) {
  auto& range = *static_cast<AppendedArchive*>(self);
  // Capped at the bytes left, so no read reaches the trailer; at the end it is 0, and returning 0
  // ends the data.
  const auto wanted = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(range.buffer_.size()), range.size_ - range.position_));
  const ssize_t got = ::pread(range.descriptor_, range.buffer_.data(), wanted, range.begin_ + range.position_);
  if (got < 0) {
    archive_set_error(reader, errno, "read error");
    return ARCHIVE_FATAL;
  }
  range.position_ += got;
  *block = range.buffer_.data();
  return got;
}

la_int64_t AppendedArchive::Seek(archive*, void* self, la_int64_t offset, int whence) {
  auto& range = *static_cast<AppendedArchive*>(self);
  const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? range.position_ : range.size_;
  // No target before the archive's first byte or past its end; size_ itself is allowed.
  if (base + offset < 0 || base + offset > range.size_) return ARCHIVE_FATAL;
  range.position_ = base + offset;
  return range.position_;
}

la_int64_t AppendedArchive::Skip(archive*, void* self, la_int64_t request) {
  auto& range = *static_cast<AppendedArchive*>(self);
  // Never past the archive's end: 100 bytes left and a request of 500 skips and returns 100.
  const std::int64_t skipped = std::min<std::int64_t>(request, range.size_ - range.position_);
  range.position_ += skipped;
  return skipped;
}

}  // namespace tailpack
