#include "archive_check.h"

#include "crc32.h"
#include "entry_names.h"
#include "platform/platform.h"
#include "say.h"
#include "window.h"

namespace {

// A key for each entry, kept in the window, which nothing uses before
// the first entry is written: the CRC of its DOS path, bit 0 set for a file.
constexpr uint16_t kMaxEntries = kWindowSize / 4;
uint32_t* const keys = window.words;

const char* const kNameTaken = "name taken by another entry";

uint32_t Key(const char* path, uint16_t length, bool file) {
  Crc32 crc;
  crc.Add(reinterpret_cast<const uint8_t*>(path), length);
  return (crc.Result() & ~1u) | (file ? 1u : 0u);
}

// Whether entry `index` has the DOS path [path, path + length): keys may
// collide, so a match is confirmed by the names.
bool EntryHasPath(const ZipArchive& archive, uint16_t index, const char* path, uint16_t length) {
  int32_t position = archive.directory_start;
  ZipEntry other;
  for (uint16_t i = 0; i <= index; ++i)
    if (!ReadZipEntry(archive, &position, &other)) return false;
  if (ToDosPath(other.name) != length) return false;
  for (uint16_t i = 0; i < length; ++i)
    if (other.name[i] != path[i]) return false;
  return true;
}

// Whether one of the first `count` entries has the path of `key` and it or the
// key is a file: two files of one name, or a file and a directory.
bool Clashes(const ZipArchive& archive, uint16_t count, uint32_t key, const char* path, uint16_t length) {
  for (uint16_t i = 0; i < count; ++i)
    if ((keys[i] ^ key) <= 1 && ((keys[i] | key) & 1) != 0 && EntryHasPath(archive, i, path, length))
      return true;
  return false;
}

bool PlainFileExists(const char* path) { return FindFirstEntry(path, kAttributeHidden | kAttributeSystem); }

bool DirectoryExists(const char* path) {
  return FindFirstEntry(path, kAttributeHidden | kAttributeSystem | kAttributeDirectory) && !PlainFileExists(path);
}

// What the disk says against the path, level by level: a component that the
// running system opens as a device (also one a driver installed), a plain file
// where a directory is to be, a directory where the file is to be.
const char* DiskRefusal(char* path, uint16_t length, bool directory) {
  for (uint16_t start = 0; start < length;) {
    uint16_t end = start;
    while (end < length && path[end] != '\\') ++end;
    // A device has its name in every directory: asked in the current one,
    // which exists, before the levels leading to it are made.
    char component[13];
    uint16_t size = end - start;
    for (uint16_t i = 0; i < size; ++i) component[i] = path[start + i];
    component[size] = 0;
    if (IsCharacterDevice(component)) return "device name";
    path[end] = 0;
    const char* refusal = nullptr;
    if ((end < length || directory) && PlainFileExists(path)) refusal = "a file stands where a directory belongs";
    else if (end == length && !directory && DirectoryExists(path)) refusal = "a directory stands where a file belongs";
    if (end < length) path[end] = '\\';
    if (refusal != nullptr) return refusal;
    start = end + 1;
  }
  return nullptr;
}

// Every entry on its own and against the ones before it; fills the keys.
ArchiveVerdict CheckEntries(const ZipArchive& archive) {
  ArchiveVerdict verdict = ArchiveVerdict::kAcceptable;
  int32_t position = archive.directory_start;
  ZipEntry entry;
  for (uint16_t i = 0; i < archive.entry_count; ++i) {
    if (!ReadZipEntry(archive, &position, &entry)) return ArchiveVerdict::kUnreadable;
    keys[i] = 0;
    const char* refusal = EntryRefusal(entry);
    if (refusal == nullptr) {
      bool directory = IsDirectoryEntry(entry);
      if (!directory && EntryDataStart(archive, entry) < 0) refusal = "damaged archive";
      uint16_t length = ToDosPath(entry.name);
      keys[i] = Key(entry.name, length, !directory);
      if (refusal == nullptr) refusal = DiskRefusal(entry.name, length, directory);
      if (refusal == nullptr && Clashes(archive, i, keys[i], entry.name, length)) refusal = kNameTaken;
    }
    if (refusal != nullptr) {
      Say(entry.name, ": refused, ", refusal);
      verdict = ArchiveVerdict::kRefused;
    }
  }
  return verdict;
}

// Every directory that an entry's path leads through against the files of
// the whole archive (the file may come before or after the entry).
bool ParentsAreFree(const ZipArchive& archive) {
  bool free = true;
  int32_t position = archive.directory_start;
  ZipEntry entry;
  for (uint16_t i = 0; i < archive.entry_count; ++i) {
    if (!ReadZipEntry(archive, &position, &entry)) return false;
    uint16_t length = ToDosPath(entry.name);
    for (uint16_t end = 0; end < length; ++end) {
      if (entry.name[end] != '\\') continue;
      if (Clashes(archive, archive.entry_count, Key(entry.name, end, false), entry.name, end)) {
        Say(entry.name, ": refused, ", kNameTaken);
        free = false;
        break;
      }
    }
  }
  return free;
}

}  // namespace

ArchiveVerdict CheckArchive(const ZipArchive& archive) {
  if (archive.entry_count > kMaxEntries) {
    Say("Too many entries for this extractor");
    return ArchiveVerdict::kRefused;
  }
  ArchiveVerdict verdict = CheckEntries(archive);
  if (verdict == ArchiveVerdict::kAcceptable && !ParentsAreFree(archive)) verdict = ArchiveVerdict::kRefused;
  return verdict;
}
