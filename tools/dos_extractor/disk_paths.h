// What the disk holds along an entry's DOS path: what stands against writing it, and
// the directories made on the way to it.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_DISK_PATHS_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_DISK_PATHS_H_

#include <stdint.h>

// Why the disk stands against the DOS path [path, path + length), level by level, or
// nullptr: a component that the running system opens as a device (also one a driver
// installed), a plain file where a directory is to be, a directory where the file is to
// be. The path is changed while it is asked and restored.
const char* DiskRefusal(char* path, uint16_t length, bool directory);

// Creates the directories that lead to a DOS path, level by level; levels that
// exist already are passed.
void MakeParentDirectories(char* path);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_DISK_PATHS_H_
