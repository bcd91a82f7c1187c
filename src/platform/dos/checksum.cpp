// CRC-32 over far blocks: one table lookup per byte. The table is built on the
// first call into the program's uninitialised data (1 KB, nothing in the file).
#include "platform/dos/far_memory.h"
#include "platform/platform.h"

namespace {

uint32_t table[256];

void FillTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
}

}  // namespace

uint32_t UpdateCrc32(uint32_t crc, FarBlock block, uint16_t count) {
  if (count == 0) return crc;
  if (table[1] == 0) FillTable();
  uint32_t value = ~crc, offset = FarOffset(block.address), words = count / 4, bytes = count % 4;
  // FS is set once for the whole block; compiled code never uses it. Four bytes are
  // taken in one load and worked off one table step each, then the last bytes alone.
  asm volatile(
      "movw %w[segment], %%fs\n\t"
      "jcxz 2f\n"
      "1:\n\t"
      "xorl %%fs:(%%si), %%eax\n\t"
      "addw $4, %%si\n\t"
      ".rept 4\n\t"
      "movzbl %%al, %%edx\n\t"
      "shrl $8, %%eax\n\t"
      "xorl %c[table](,%%edx,4), %%eax\n\t"
      ".endr\n\t"
      "loop 1b\n"
      "2:\n\t"
      "testw %%bx, %%bx\n\t"
      "jz 4f\n"
      "3:\n\t"
      "movzbl %%fs:(%%si), %%edx\n\t"
      "xorb %%al, %%dl\n\t"
      "shrl $8, %%eax\n\t"
      "xorl %c[table](,%%edx,4), %%eax\n\t"
      "incw %%si\n\t"
      "decw %%bx\n\t"
      "jnz 3b\n"
      "4:"
      : "+a"(value), "+S"(offset), "+c"(words), "+b"(bytes)
      : [segment] "r"(static_cast<uint32_t>(FarSegment(block.address))), [table] "i"(table)
      : "edx", "memory", "cc");
  return ~value;
}
