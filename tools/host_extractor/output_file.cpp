#include "host_extractor/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tailpack {

UniqueFd OpenDirectory(const std::vector<std::string>& components, std::size_t count) {
  UniqueFd directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t i = 0; i < count && directory.get() >= 0; ++i) {
    const char* name = components[i].c_str();
    if (::mkdirat(directory.get(), name, 0777) != 0 && errno != EEXIST) return UniqueFd();
    directory = UniqueFd(::openat(directory.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return directory;
}

TemporaryFile::TemporaryFile(int directory, mode_t mode) : directory_(directory) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".sfx-%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
    fd_ = UniqueFd(::openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd_.get() >= 0) {
      name_ = name;
      return;
    }
    if (errno != EEXIST) return;
  }
}

TemporaryFile::~TemporaryFile() {
  fd_ = UniqueFd();
  if (!name_.empty()) ::unlinkat(directory_, name_.c_str(), 0);
}

bool TemporaryFile::Close() { return ::close(fd_.Release()) == 0; }

bool TemporaryFile::RenameTo(const std::string& name, bool replace) {
  int result = -1;
  if (!replace) {
    result = ::renameat2(directory_, name_.c_str(), directory_, name.c_str(), RENAME_NOREPLACE);
    // Some file systems cannot rename without replacing: ask first, then rename.
    if (result != 0 && errno == EINVAL) {
      struct stat existing {};
      if (::fstatat(directory_, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
      }
      replace = true;
    }
  }
  if (replace) result = ::renameat(directory_, name_.c_str(), directory_, name.c_str());
  if (result == 0) name_.clear();
  return result == 0;
}

}  // namespace tailpack
