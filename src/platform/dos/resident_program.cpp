/*
 * Gives the small resident helpers three services: a word of the command line, taking over an
 * interrupt vector, and ending while staying in memory. CommandWord re-reads the tail through
 * GetCommandTail on every call. TakeOverVector and StayResident go straight to INT 21h, and
 * StayResident also hands back the vectors the start-up code took before it ends.
 */
#include "platform/dos/resident_program.h"

#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/platform.h"

bool CommandWord(uint16_t index, char* out, uint16_t capacity) {
  char tail[128];
  uint16_t length = GetCommandTail(tail, sizeof tail);
  // Each pass skips the blanks, then spans one word; with " A BC" and index 1, "A" is counted as
  // word 0 and passed over, and "BC" is copied.
  for (uint16_t i = 0, word = 0; i < length; ++word) {
    while (i < length && tail[i] == ' ') ++i;
    uint16_t start = i;
    while (i < length && tail[i] != ' ') ++i;
    // Only blanks were left, so there are no more words.
    if (i == start) break;
    if (word < index) continue;
    // One byte is kept for the terminator, so capacity must be at least 1; with capacity 4 the
    // word "ABCDE" comes out as "ABC".
    uint16_t kept = i - start < capacity - 1 ? static_cast<uint16_t>(i - start) : capacity - 1;
    for (uint16_t k = 0; k < kept; ++k) out[k] = tail[start + k];
    out[kept] = 0;
    return true;
  }
  return false;
}

uint32_t TakeOverVector(uint8_t number, void (*handler)()) {
  uint16_t segment, offset;
  // AH=35h returns the old vector in ES:BX, so ES is saved around the call and read back into AX.
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%ax\n\tpopw %%es"
               : "=a"(segment), "=b"(offset)
               : "a"(static_cast<uint16_t>(0x3500 | number))
               : "memory");
  DosRegisters r{static_cast<uint16_t>(0x2500 | number), 0, 0, NearOffset(reinterpret_cast<const void*>(handler))};
  CallDos(r);
  return static_cast<uint32_t>(segment) << 16 | offset;
}

[[noreturn]] void StayResident(const void* end) {
  RestoreInterruptVectors();
  // Rounds the end offset up to paragraphs counted from offset 0 of the segment, where the prefix
  // lies: an end of 1234h keeps 124h paragraphs.
  uint16_t paragraphs = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(end) + 15) / 16);
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100)), "d"(paragraphs));
  __builtin_unreachable();
}
