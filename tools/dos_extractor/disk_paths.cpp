/*
 * Asks the disk, one path level at a time, what stands in an entry's way, and creates missing
 * parent directories before a file is written.
 */
#include "disk_paths.h"

#include "platform/platform.h"

namespace {

bool PlainFileExists(const char* path) { return FindFirstEntry(path, kAttributeHidden | kAttributeSystem); }

bool DirectoryExists(const char* path) {
  // The search with the directory attribute also finds plain files, so a name that the plain
  // search finds is left out.
  return FindFirstEntry(path, kAttributeHidden | kAttributeSystem | kAttributeDirectory) && !PlainFileExists(path);
}

}  // namespace

const char* DiskRefusal(char* path, uint16_t length, bool directory) {
  for (uint16_t start = 0; start < length;) {
    uint16_t end = start;
    while (end < length && path[end] != '\\') ++end;
    // A device has its name in every directory: asked in the current one,
    // which exists, before the levels leading to it are made.
    char component[13];
    // The archive check asks the disk only about names that passed the 8.3 rule, so a component
    // fills at most 12 bytes and the terminator.
    uint16_t size = end - start;
    for (uint16_t i = 0; i < size; ++i) component[i] = path[start + i];
    component[size] = 0;
    if (IsCharacterDevice(component)) return "device name";
    path[end] = 0;
    const char* refusal = nullptr;
    // For "A\B.TXT" as a file, level "A" must not be a plain file and "A\B.TXT" must not be a
    // directory.
    if ((end < length || directory) && PlainFileExists(path)) refusal = "a file stands where a directory belongs";
    else if (end == length && !directory && DirectoryExists(path)) refusal = "a directory stands where a file belongs";
    if (end < length) path[end] = '\\';
    if (refusal != nullptr) return refusal;
    start = end + 1;
  }
  return nullptr;
}

void MakeParentDirectories(char* path) {
  for (char* p = path; *p != 0; ++p) {
    if (*p != '\\') continue;
    *p = 0;
    if (!FindFirstEntry(path, kAttributeDirectory)) MakeDirectory(path);
    *p = '\\';
  }
}
