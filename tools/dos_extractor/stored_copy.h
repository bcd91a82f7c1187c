// The data of a stored entry, copied from the archive to its file.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_STORED_COPY_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_STORED_COPY_H_

#include <stdint.h>

#include "crc32.h"
#include "platform/platform.h"

// Copies `size` bytes from `in` at its current position to `out`, adding them to
// the CRC. False when the archive ends early or a read or a write fails (a full
// disk shows as a short write).
bool CopyStored(FileHandle in, int32_t size, FileHandle out, Crc32* crc);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_STORED_COPY_H_
