// Blocks outside the program's segment, from DOS's memory allocation. The
// executable's header gives the program exactly its own segment, so the rest
// of conventional memory is free for these blocks and for child programs.
#include "platform/dos/dos_calls.h"
#include "platform/dos/far_memory.h"
#include "platform/platform.h"

bool AllocateBlock(uint16_t bytes, FarBlock* block) {
  uint16_t paragraphs = static_cast<uint16_t>((static_cast<uint32_t>(bytes) + 15) / 16);
  DosRegisters r{0x4800, paragraphs, 0, 0};
  if (!CallDos(r)) return false;
  block->address = LinearAddress(r.ax, 0);
  return true;
}

void FreeBlock(FarBlock block) {
  uint16_t ax = 0x4900;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w1, %%es\n\t"
      "int $0x21\n\t"
      "popw %%es"
      : "+a"(ax)
      : "r"(static_cast<uint32_t>(FarSegment(block.address)))
      : "memory", "cc");
}

void CopyBlock(FarBlock to, FarBlock from, uint16_t count) {
  CopyFar(to.address, from.address, count);
}

void FillCells(FarBlock block, uint16_t cells, uint8_t character, uint8_t attribute) {
  uint32_t offset = FarOffset(block.address), count = cells;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[segment], %%es\n\t"
      "rep stosw\n\t"
      "popw %%es"
      : "+D"(offset), "+c"(count)
      : "a"(static_cast<uint16_t>(character | attribute << 8)),
        [segment] "d"(static_cast<uint32_t>(FarSegment(block.address)))
      : "memory");
}
