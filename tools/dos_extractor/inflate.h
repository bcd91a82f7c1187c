// Decompression of deflated data (RFC 1951) from a file into a file.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_INFLATE_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_INFLATE_H_

#include <stdint.h>

#include "crc32.h"
#include "platform/platform.h"

// Reads at most `compressed` bytes from `in` from its current position and
// writes the decompressed bytes to `out`, adding them to the CRC. Data that
// inflates to more than `size` bytes is damaged: it stops there, before the
// bytes past `size` are written. Returns false for damaged data, a read or a
// write error; *written counts the bytes written.
bool Inflate(FileHandle in, int32_t compressed, int32_t size, FileHandle out, Crc32* crc,
             int32_t* written);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_INFLATE_H_
