// Files written below the current directory without following a symbolic link: the
// directories on the way are opened one by one, and a file is written under a temporary
// name beside its place and renamed there only once it is sound.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tailpack {

// A file descriptor, closed with its owner.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.Release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Opens the directory of the first `count` components below the current one, creating
// what is missing, never following a symbolic link. Invalid (errno set) when it cannot.
UniqueFd OpenDirectory(const std::vector<std::string>& components, std::size_t count);

// A temporary file in a directory, removed again unless it is renamed.
class TemporaryFile {
 public:
  // Invalid (fd() < 0, errno set) when no file could be made.
  TemporaryFile(int directory, mode_t mode);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_.get(); }
  // Its name in its directory.
  const std::string& name() const { return name_; }
  bool Close();
  // Renames the file to name in its directory; without replace an existing name stays and
  // the rename fails with EEXIST.
  bool RenameTo(const std::string& name, bool replace);

 private:
  int directory_;
  UniqueFd fd_;
  std::string name_;
};

}  // namespace tailpack
