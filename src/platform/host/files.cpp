// Files opened by the core, by DOS-style handle numbers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/host/dos_paths.h"
#include "platform/host/faults.h"
#include "platform/host/host.h"
#include "platform/platform.h"

namespace host {
namespace {

// Handles 0 to 4 belong to the standard devices under MS-DOS; files count on.
constexpr int kFirstHandle = 5;
// 32 slots give the handles 5 to 36.
constexpr int kMaxOpenFiles = 32;

// A slot holding -1 is free.
std::array<int, kMaxOpenFiles> descriptors = [] {
  std::array<int, kMaxOpenFiles> all{};
  all.fill(-1);
  return all;
}();
// The host path of each open file that FileCreate made; empty for the others.
std::array<std::string, kMaxOpenFiles> created_paths;

// Maps a handle to its descriptor: handle 7 uses slot 2. It gives -1 for a handle outside the
// slots or a free slot.
int Descriptor(FileHandle file) {
  const int slot = file - kFirstHandle;
  if (slot < 0 || slot >= kMaxOpenFiles) return -1;
  return descriptors[slot];
}

// Takes the lowest free slot. When all 32 are taken, it closes the descriptor it was given and
// returns false, so the open file does not stay behind.
bool Register(int descriptor, FileHandle* file, std::string created_path = {}) {
  for (int slot = 0; slot < kMaxOpenFiles; ++slot) {
    if (descriptors[slot] < 0) {
      descriptors[slot] = descriptor;
      created_paths[slot] = std::move(created_path);
      *file = static_cast<FileHandle>(slot + kFirstHandle);
      return true;
    }
  }
  close(descriptor);
  return false;
}

// MS-DOS's read-only attribute is the owner's missing write permission. It is
// tested here, not left to the system, which lets root write anyway.
bool IsReadOnly(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

bool ReadBytes(FileHandle file, void* buffer, uint16_t count, uint16_t* done) {
  *done = 0;
  // The injected fault is decided before the handle is checked, so an error fault fails even a
  // valid handle.
  const Fault fault = StartService(Service::kFileRead, nullptr, file, count);
  if (fault == Fault::kError) return false;
  // A short fault halves the request, so 100 bytes become 50.
  if (fault == Fault::kShort) count /= 2;
  const int descriptor = Descriptor(file);
  if (descriptor < 0) return false;
  // A read of nothing succeeds at once with *done 0 and makes no system call.
  if (count == 0) return true;
  ssize_t got;
  do {
    got = read(descriptor, buffer, count);
  } while (got < 0 && errno == EINTR);
  // A read at the end of the file is not an error: it succeeds with a count below the request,
  // down to 0.
  if (got < 0) return false;
  *done = static_cast<uint16_t>(got);
  return true;
}

bool WriteBytes(FileHandle file, const void* buffer, uint16_t count, uint16_t* done) {
  *done = 0;
  const Fault fault = StartService(Service::kFileWrite, nullptr, file, count);
  if (fault == Fault::kError) return false;
  const int descriptor = Descriptor(file);
  if (descriptor < 0) return false;
  if (fault == Fault::kShort) {
    // A disk that fills up part-way; a short write of nothing must not cut the file.
    count /= 2;
    if (count == 0) return true;
  }
  if (count == 0) {
    // A write of nothing cuts the file at the position, as under MS-DOS.
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    return position >= 0 && ftruncate(descriptor, position) == 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Partial writes are continued from where they stopped; with 100 requested and 60 written, the
  // next call writes the last 40.
  while (*done < count) {
    const ssize_t put = write(descriptor, bytes + *done, count - *done);
    if (put < 0 && errno == EINTR) continue;
    // A full disk shows as a short count, not as an error.
    if (put < 0) return errno == ENOSPC;
    // No progress ends the loop with *done below count, and the call still succeeds.
    if (put == 0) break;
    *done = static_cast<uint16_t>(*done + put);
  }
  return true;
}

}  // namespace

// Also clears every created path, so RemoveUnfinishedFiles finds nothing after this; it has to run
// first.
void CloseAllFiles() {
  for (int slot = 0; slot < kMaxOpenFiles; ++slot) {
    if (descriptors[slot] >= 0) close(descriptors[slot]);
    descriptors[slot] = -1;
    created_paths[slot].clear();
  }
}

// Deletes from disk the files that FileCreate or FileCreateTemporary made and that are still open.
// Their descriptors stay open and their slots stay taken until they are closed.
void RemoveUnfinishedFiles() {
  for (int slot = 0; slot < kMaxOpenFiles; ++slot) {
    if (descriptors[slot] < 0 || created_paths[slot].empty()) continue;
    unlink(created_paths[slot].c_str());
    created_paths[slot].clear();
  }
}

}  // namespace host

bool FileOpenRead(const char* path, FileHandle* file) {
  if (host::StartService(host::Service::kFileOpen, path) != host::Fault::kNone) return false;
  const auto resolved = host::ResolveDosPath(path);
  if (!resolved || !resolved->names_entry) return false;
  // Opening a directory read-only can succeed, so directories are refused after the fstat below.
  const int descriptor = open(resolved->host.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(descriptor);
    return false;
  }
  return host::Register(descriptor, file);
}

bool FileCreate(const char* path, FileHandle* file) {
  if (host::StartService(host::Service::kFileCreate, path) != host::Fault::kNone) return false;
  const auto resolved = host::ResolveDosPath(path);
  if (!resolved || !resolved->names_entry) return false;
  // An existing file that is writable is truncated to nothing by O_TRUNC; a directory or a
  // read-only file is refused.
  struct stat status {};
  if (stat(resolved->host.c_str(), &status) == 0 &&
      (S_ISDIR(status.st_mode) || host::IsReadOnly(status))) {
    return false;
  }
  // Executable where the umask allows, so that a created program can be run.
  const int descriptor =
      open(resolved->host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0777);
  if (descriptor < 0) return false;
  // The created path is kept so that RemoveUnfinishedFiles can delete the file if it is never
  // closed.
  return host::Register(descriptor, file, resolved->host.string());
}

bool FileClose(FileHandle file) {
  // The slot is freed and the descriptor closed even when a fault is injected; the result is then
  // false.
  const bool failed = host::StartService(host::Service::kFileClose, nullptr, file) != host::Fault::kNone;
  const int descriptor = host::Descriptor(file);
  if (descriptor < 0) return false;
  host::descriptors[file - host::kFirstHandle] = -1;
  host::created_paths[file - host::kFirstHandle].clear();
  return close(descriptor) == 0 && !failed;
}

bool FileRead(FileHandle file, void* buffer, uint16_t count, uint16_t* done) {
  return host::ReadBytes(file, buffer, count, done);
}

bool FileReadBlock(FileHandle file, FarBlock block, uint16_t count, uint16_t* done) {
  return host::ReadBytes(file, reinterpret_cast<void*>(block.address), count, done);
}

bool FileWrite(FileHandle file, const void* buffer, uint16_t count, uint16_t* done) {
  return host::WriteBytes(file, buffer, count, done);
}

bool FileWriteBlock(FileHandle file, FarBlock block, uint16_t count, uint16_t* done) {
  return host::WriteBytes(file, reinterpret_cast<const void*>(block.address), count, done);
}

bool FileSeek(FileHandle file, int32_t offset, SeekOrigin origin, int32_t* position) {
  if (host::StartService(host::Service::kFileSeek, nullptr, file) != host::Fault::kNone) return false;
  const int descriptor = host::Descriptor(file);
  if (descriptor < 0) return false;
  int whence;
  switch (origin) {
    case kSeekFromStart: whence = SEEK_SET; break;
    case kSeekFromCurrent: whence = SEEK_CUR; break;
    case kSeekFromEnd: whence = SEEK_END; break;
    // Any other origin value fails before the descriptor is touched.
    default: return false;
  }
  // The system refuses a position before the start and leaves the old one.
  const off_t moved = lseek(descriptor, offset, whence);
  // Positions above INT32_MAX are reported as failure, since the caller's position is a signed
  // 32-bit value.
  if (moved < 0 || moved > INT32_MAX) return false;
  *position = static_cast<int32_t>(moved);
  return true;
}

bool FileDelete(const char* path) {
  if (host::StartService(host::Service::kFileDelete, path) != host::Fault::kNone) return false;
  const auto resolved = host::ResolveDosPath(path);
  if (!resolved || !resolved->names_entry) return false;
  struct stat status {};
  if (stat(resolved->host.c_str(), &status) != 0 || S_ISDIR(status.st_mode) ||
      host::IsReadOnly(status)) {
    return false;
  }
  return unlink(resolved->host.c_str()) == 0;
}

bool FileCreateTemporary(char* path, FileHandle* file) {
  // The path names the directory; the new name is written straight after the caller's text, so the
  // buffer needs 13 more bytes.
  if (host::StartService(host::Service::kFileCreate, path) != host::Fault::kNone) return false;
  const auto resolved = host::ResolveDosPath(path);
  std::error_code error;
  if (!resolved || !std::filesystem::is_directory(resolved->host, error)) return false;
  // Names in the DOS form, counted on until one is free.
  static unsigned counter = 0;
  char* name = path + std::strlen(path);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // "TMP", five digits and ".$$$" make 12 characters plus the terminator; the counter is taken
    // modulo 100000, so a counter of 100000 gives TMP00000.$$$.
    std::snprintf(name, 13, "TMP%05u.$$$", ++counter % 100000);
    const int descriptor = open((resolved->host / name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0777);
    if (descriptor >= 0) return host::Register(descriptor, file, (resolved->host / name).string());
    // O_EXCL makes an existing name fail with EEXIST, and only that error tries the next number,
    // up to 1000 times; any other error stops at once.
    if (errno != EEXIST) break;
  }
  *name = 0;
  return false;
}

bool FileRename(const char* from, const char* to) {
  if (host::StartService(host::Service::kFileRename, from) != host::Fault::kNone) return false;
  const auto source = host::ResolveDosPath(from);
  const auto target = host::ResolveDosPath(to);
  // Both names must lie in the same host directory, so a rename cannot move a file.
  if (!source || !target || !source->names_entry || !target->names_entry ||
      source->host.parent_path() != target->host.parent_path())
    return false;
  struct stat status {};
  // MS-DOS renames no directory and never replaces an entry.
  if (stat(source->host.c_str(), &status) != 0 || S_ISDIR(status.st_mode) ||
      lstat(target->host.c_str(), &status) == 0)
    return false;
  return rename(source->host.c_str(), target->host.c_str()) == 0;
}

// Asks no fault hook and does not refresh the display, unlike the other services here.
bool IsCharacterDevice(const char* path) {
  const auto resolved = host::ResolveDosPath(path);
  struct stat status {};
  return resolved && resolved->names_entry && stat(resolved->host.c_str(), &status) == 0 &&
         S_ISCHR(status.st_mode);
}

// The DOS date and time count as local time, as DOS keeps them.
bool FileSetDateTime(FileHandle file, uint16_t date, uint16_t time) {
  const int descriptor = host::Descriptor(file);
  if (descriptor < 0) return false;
  struct tm local {};
  // A DOS date holds the years since 1980 in bits 9 to 15, the month in bits 5 to 8 and the day in
  // bits 0 to 4.
  local.tm_year = 80 + (date >> 9);
  local.tm_mon = (date >> 5 & 15) - 1;
  local.tm_mday = date & 31;
  // A DOS time holds the hour in bits 11 to 15, the minute in bits 5 to 10 and the seconds halved
  // in bits 0 to 4: 6C2Fh is 13:33:30.
  local.tm_hour = time >> 11;
  local.tm_min = time >> 5 & 63;
  local.tm_sec = (time & 31) * 2;
  local.tm_isdst = -1;
  // A day above the month's length is not refused here, and mktime carries it into the next month.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday == 0 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59) {
    return false;
  }
  const time_t seconds = mktime(&local);
  if (seconds == -1) return false;
  // Only the modification time is set; the access time is left as it is.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  return futimens(descriptor, times) == 0;
}

// Host files have only the read-only attribute, as the owner's missing write
// permission; hidden, system and archive have no counterpart and are left out.
bool SetFileAttributes(const char* path, uint8_t attributes) {
  constexpr uint8_t kSettable = kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;
  // Any bit outside the four, such as the directory or volume bit, fails the call.
  if ((attributes & ~kSettable) != 0) return false;
  const auto resolved = host::ResolveDosPath(path);
  if (!resolved || !resolved->names_entry) return false;
  struct stat status {};
  if (stat(resolved->host.c_str(), &status) != 0) return false;
  const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  // Setting read-only takes away the write bits of owner, group and others; clearing it gives back
  // only the owner's write bit.
  const mode_t mode = (attributes & kAttributeReadOnly) != 0 ? status.st_mode & ~writable
                                                              : status.st_mode | S_IWUSR;
  // Masking with 07777 drops the file-type bits and keeps the permission, set-id and sticky bits
  // for chmod.
  return chmod(resolved->host.c_str(), mode & 07777) == 0;
}
