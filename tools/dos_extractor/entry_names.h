// Entry names and kinds: which entries may be written, and their DOS form.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_ENTRY_NAMES_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_ENTRY_NAMES_H_

#include <stdint.h>

#include "zip_archive.h"

// Why the entry must not be written, judged from its directory record alone (a
// name outside the DOS name rule, a link, encryption, a method or sizes this
// extractor cannot handle), or nullptr when it may be.
const char* EntryRefusal(const ZipEntry& entry);

// Whether the entry is a directory: its name ends in a separator, or it was made
// on DOS or Windows with the directory attribute.
bool IsDirectoryEntry(const ZipEntry& entry);

// Turns an accepted name into a relative DOS path in place: backslashes, no
// trailing separator. Returns its length.
uint16_t ToDosPath(char* name);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_ENTRY_NAMES_H_
