// The program segment prefix: the 256 bytes DOS puts in front of the program,
// at offset 0 of its segment.
#ifndef TAILPACK_PLATFORM_DOS_PROGRAM_SEGMENT_PREFIX_H_
#define TAILPACK_PLATFORM_DOS_PROGRAM_SEGMENT_PREFIX_H_

#include <stdint.h>

extern "C" uint8_t program_segment_prefix[256];  // placed at 0 by dos.ld

constexpr uint16_t kEnvironmentSegmentOffset = 0x2C;
constexpr uint16_t kCommandTailOffset = 0x80;

inline uint16_t EnvironmentSegment() {
  return static_cast<uint16_t>(program_segment_prefix[kEnvironmentSegmentOffset] |
                               program_segment_prefix[kEnvironmentSegmentOffset + 1] << 8);
}

#endif  // TAILPACK_PLATFORM_DOS_PROGRAM_SEGMENT_PREFIX_H_
