// The extractor's one large buffer: inflate's window of the last 32 KB of output,
// written out each time it fills, and the block that stored data passes through.
// One buffer serves both, since code, data and stack share one 64 KB segment.
// Before the first file is written, the archive check keeps its table of names
// in it, as words.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_WINDOW_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_WINDOW_H_

#include <stdint.h>

constexpr uint16_t kWindowSize = 32768;
union Window {
  uint8_t bytes[kWindowSize];
  uint32_t words[kWindowSize / 4];
};
extern Window window;

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_WINDOW_H_
