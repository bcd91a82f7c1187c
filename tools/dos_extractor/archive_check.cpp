#include "archive_check.h"

#include "crc32.h"
#include "entry_names.h"
#include "window.h"

namespace {

// A key for each entry, kept in the window, which nothing uses before
// the first entry is written: the CRC of its DOS path, bit 0 set for a file.
static_assert(kMaxEntries <= kWindowSize / 4, "a key for each entry fits in the window");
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

// Every entry on its own and against the ones before it; fills the keys. The
// directory must end where the end record begins: a count that disagrees with the
// records is damage.
ArchiveVerdict CheckEntries(const ZipArchive& archive, const CheckCalls& calls) {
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
      if (refusal == nullptr && calls.disk_refusal != nullptr)
        refusal = calls.disk_refusal(entry.name, length, directory);
      if (refusal == nullptr && Clashes(archive, i, keys[i], entry.name, length)) refusal = kNameTaken;
    }
    if (refusal != nullptr) {
      calls.refused(&entry, refusal);
      verdict = ArchiveVerdict::kRefused;
    }
  }
  return position == archive.directory_end ? verdict : ArchiveVerdict::kUnreadable;
}

// Every directory that an entry's path leads through against the files of
// the whole archive (the file may come before or after the entry).
bool ParentsAreFree(const ZipArchive& archive, const CheckCalls& calls) {
  bool free = true;
  int32_t position = archive.directory_start;
  ZipEntry entry;
  for (uint16_t i = 0; i < archive.entry_count; ++i) {
    if (!ReadZipEntry(archive, &position, &entry)) return false;
    uint16_t length = ToDosPath(entry.name);
    for (uint16_t end = 0; end < length; ++end) {
      if (entry.name[end] != '\\') continue;
      if (Clashes(archive, archive.entry_count, Key(entry.name, end, false), entry.name, end)) {
        calls.refused(&entry, kNameTaken);
        free = false;
        break;
      }
    }
  }
  return free;
}

}  // namespace

ArchiveVerdict CheckArchive(const ZipArchive& archive, const CheckCalls& calls) {
  if (archive.entry_count > kMaxEntries) {
    calls.refused(nullptr, "more than 8192 entries");
    return ArchiveVerdict::kRefused;
  }
  ArchiveVerdict verdict = CheckEntries(archive, calls);
  if (verdict == ArchiveVerdict::kAcceptable && !ParentsAreFree(archive, calls)) verdict = ArchiveVerdict::kRefused;
  return verdict;
}
