#include "host_extractor/archive_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host_extractor/archive_error.h"

namespace tailpack {

ArchiveReader ArchiveSource::Open(std::uint64_t size) {
  ArchiveReader reader(archive_read_new());
  visible_ = std::min(size, Size());
  position_ = 0;
  // The seekable reader takes the entries from the central directory at the archive's end.
  archive_read_support_format_zip_seekable(reader.get());
  archive_read_set_callback_data(reader.get(), this);
  archive_read_set_read_callback(reader.get(), Read);
  archive_read_set_seek_callback(reader.get(), Seek);
  archive_read_set_skip_callback(reader.get(), Skip);
  if (archive_read_open1(reader.get()) != ARCHIVE_OK)
    throw std::runtime_error("damaged ZIP archive (" + ArchiveErrorText(reader.get()) + ")");
  return reader;
}

la_ssize_t ArchiveSource::Read(archive* reader, void* self, const void** block) {
  auto& source = *static_cast<ArchiveSource*>(self);
  const auto wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(source.buffer_.size(), source.visible_ - source.position_));
  if (!source.ReadAt(source.position_, std::span(source.buffer_.data(), wanted))) {
    archive_set_error(reader, EIO, "read error");
    return ARCHIVE_FATAL;
  }
  source.position_ += wanted;
  *block = source.buffer_.data();
  return static_cast<la_ssize_t>(wanted);
}

la_int64_t ArchiveSource::Seek(archive*, void* self, la_int64_t offset, int whence) {
  auto& source = *static_cast<ArchiveSource*>(self);
  const auto visible = static_cast<la_int64_t>(source.visible_);
  const la_int64_t base =
      whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<la_int64_t>(source.position_) : visible;
  if (offset < -base || offset > visible - base) return ARCHIVE_FATAL;
  source.position_ = static_cast<std::uint64_t>(base + offset);
  return base + offset;
}

la_int64_t ArchiveSource::Skip(archive*, void* self, la_int64_t request) {
  auto& source = *static_cast<ArchiveSource*>(self);
  if (request <= 0) return 0;
  const auto skipped = std::min(static_cast<std::uint64_t>(request), source.visible_ - source.position_);
  source.position_ += skipped;
  return static_cast<la_int64_t>(skipped);
}

bool MemoryArchive::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (offset > bytes_.size() || buffer.size() > bytes_.size() - offset) return false;
  if (buffer.empty()) return true;  // memcpy takes no null pointers, even for nothing
  std::memcpy(buffer.data(), bytes_.data() + offset, buffer.size());
  return true;
}

}  // namespace tailpack
