// What the MS-DOS extractor can hold, known to the extractor and to every tool that
// makes or checks an archive for it.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_EXTRACTOR_LIMITS_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_EXTRACTOR_LIMITS_H_

#include <stdint.h>

// The longest path accepted, in bytes as stored: what DOS keeps of a path below the
// current directory.
constexpr uint16_t kMaxDosPath = 79;

// Entry names longer than this are refused; the extractor keeps no more of a name.
constexpr uint16_t kMaxEntryName = kMaxDosPath;

// The most entries in one archive: the check keeps a 4-byte key for each in the
// extractor's 32 KB buffer.
constexpr uint16_t kMaxEntries = 8192;

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_EXTRACTOR_LIMITS_H_
