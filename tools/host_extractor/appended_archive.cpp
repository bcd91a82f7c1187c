#include "host_extractor/appended_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "host_extractor/sfx_trailer.h"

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
  begin_ = *offset;
  size_ = static_cast<std::uint64_t>(status.st_size) - kSfxTrailerSize - begin_;
}

AppendedArchive::~AppendedArchive() { ::close(descriptor_); }

bool AppendedArchive::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (offset > size_ || buffer.size() > size_ - offset) return false;
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::pread(descriptor_, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(begin_ + offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace tailpack
