// Calls of the MS-DOS services (INT 21h) for the platform's files. The program
// is one tiny-model segment, so near pointers are offsets from DS and DS, ES
// stay the program's own outside these calls.
#ifndef TAILPACK_PLATFORM_DOS_DOS_CALLS_H_
#define TAILPACK_PLATFORM_DOS_DOS_CALLS_H_

#include <stdint.h>

struct DosRegisters {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
};

// Runs INT 21h with AX, BX, CX and DX in and out. Returns false when the
// service reports an error (carry set); AX then holds the error code.
inline bool CallDos(DosRegisters& r) {
  bool failed;
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed)
               :
               : "memory", "esi", "edi");
  return !failed;
}

// The same with DS set to another segment for the call, for services that
// take a buffer at DS:DX outside the program's segment.
inline bool CallDosWithDataSegment(DosRegisters& r, uint16_t data_segment) {
  bool failed;
  uint32_t segment = data_segment;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed),
        [segment] "+S"(segment)
      :
      : "memory", "edi");
  return !failed;
}

// The offset of an object in the program's segment.
inline uint16_t NearOffset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

inline uint16_t ProgramSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

#endif  // TAILPACK_PLATFORM_DOS_DOS_CALLS_H_
