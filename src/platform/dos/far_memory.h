// Memory outside the program's segment. A FarBlock holds a real-mode linear
// address (segment * 16 + offset); these helpers reach it through FS, which
// compiled code never uses, so DS and ES stay the program's own.
#ifndef TAILPACK_PLATFORM_DOS_FAR_MEMORY_H_
#define TAILPACK_PLATFORM_DOS_FAR_MEMORY_H_

#include <stdint.h>

#include "platform/platform.h"

inline uint16_t FarSegment(uint32_t linear) { return static_cast<uint16_t>(linear >> 4); }
inline uint16_t FarOffset(uint32_t linear) { return static_cast<uint16_t>(linear & 15); }
inline uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

inline uint8_t PeekFarByte(uint32_t linear) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %0"
               : "=q"(value)
               : "r"(static_cast<uint32_t>(FarSegment(linear))),
                 "b"(static_cast<uint32_t>(FarOffset(linear)))
               : "memory");
  return value;
}

inline void PokeFarWord(uint32_t linear, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%w2)"
               :
               : "r"(static_cast<uint32_t>(FarSegment(linear))), "r"(value),
                 "b"(static_cast<uint32_t>(FarOffset(linear)))
               : "memory");
}

// Copies count bytes between any two places in the first megabyte; the areas
// must not overlap unless the copy runs towards lower addresses.
inline void CopyFar(uint32_t to, uint32_t from, uint16_t count) {
  uint32_t to_offset = FarOffset(to), from_offset = FarOffset(from), n = count;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w[from_segment], %%ds\n\t"
      "movw %w[to_segment], %%es\n\t"
      "rep movsb\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+D"(to_offset), "+S"(from_offset), "+c"(n)
      : [to_segment] "a"(static_cast<uint32_t>(FarSegment(to))),
        [from_segment] "d"(static_cast<uint32_t>(FarSegment(from)))
      : "memory");
}

#endif  // TAILPACK_PLATFORM_DOS_FAR_MEMORY_H_
