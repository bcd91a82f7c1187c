// Decompression of deflated data (RFC 1951) from a file into a file.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_INFLATE_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_INFLATE_H_

#include <stdint.h>

#include "crc32.h"
#include "platform/platform.h"

// The last 32 KB of output. Between inflations other work may use it: the
// archive check keeps its table of names there.
constexpr uint16_t kWindowSize = 32768;
union InflateWindow {
  uint8_t bytes[kWindowSize];
  uint32_t words[kWindowSize / 4];
};
extern InflateWindow inflate_window;

// Reads at most `compressed` bytes from `in` from its current position and
// writes the decompressed bytes to `out`, adding them to the CRC. Returns
// false for damaged data, a read or a write error, or output beyond `limit`
// bytes, which it stops at without writing it; *written counts the bytes made.
bool Inflate(FileHandle in, int32_t compressed, FileHandle out, int32_t limit, Crc32* crc,
             int32_t* written);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_INFLATE_H_
