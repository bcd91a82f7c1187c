// Entry names: which ones may be written, and their DOS form.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_ENTRY_NAMES_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_ENTRY_NAMES_H_

#include "zip_archive.h"

// Why the entry must not be written (a name that would leave the current
// directory, that cannot be a DOS path, or that MS-DOS opens as a device), or
// nullptr when it may be.
const char* EntryNameRefusal(const ZipEntry& entry);

// Turns the stored name into a relative DOS path in place. Returns true when
// the entry is a directory; its trailing separator is dropped.
bool ToDosPath(char* name);

// Creates the directories that lead to a DOS path, level by level; levels that
// exist already are passed.
void MakeParentDirectories(char* path);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_ENTRY_NAMES_H_
