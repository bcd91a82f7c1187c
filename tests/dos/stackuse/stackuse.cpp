// STACKUSE.EXE: a resident watcher of the stacks of the DOS programs built
// here, for bench/dos_memory.sh.
//
//   STACKUSE FILE TOP
//
// TOP is the watched program's stack top (stack_top in its link map), in
// decimal. At every end of a program whose memory block reaches that far
// (INT 21h 4Ch), it appends to FILE two words: the size of the block in
// paragraphs and the bytes of the 8 KB stack below TOP that were used, which
// the start-up code's fill pattern shows (see resident_handler.S).
#include <stdint.h>

#include "library/bounded_string.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/platform.h"

extern "C" {
void Int21Handler();
extern uint32_t old_int21;
extern char record_path[80];
extern uint16_t watched_stack_top;
extern char bss_end[];  // from dos.ld: the end of what must stay resident
}

[[noreturn]] void ProgramMain() {
  char tail[128];
  uint16_t length = GetCommandTail(tail, sizeof tail);
  Text words[2];
  int count = 0;
  for (uint16_t i = 0; i < length && count < 2;) {
    while (i < length && tail[i] == ' ') ++i;
    uint16_t start = i;
    while (i < length && tail[i] != ' ') ++i;
    if (i > start) words[count++] = Text{tail + start, static_cast<uint16_t>(i - start)};
  }
  if (count < 2) {
    uint16_t done;
    FileWrite(1, "usage: STACKUSE FILE TOP\r\n", 26, &done);
    ExitProgram(1);
  }
  CopyToZeroTerminated(words[0], record_path, sizeof record_path);
  for (uint16_t i = 0; i < words[1].length; ++i)
    watched_stack_top = static_cast<uint16_t>(watched_stack_top * 10 + (words[1].chars[i] - '0'));
  FileDelete(record_path);

  uint16_t segment, offset;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%ax\n\tpopw %%es"
               : "=a"(segment), "=b"(offset)
               : "a"(static_cast<uint16_t>(0x3521))
               : "memory");
  old_int21 = static_cast<uint32_t>(segment) << 16 | offset;
  DosRegisters r{0x2521, 0, 0, NearOffset(reinterpret_cast<const void*>(Int21Handler))};
  CallDos(r);
  // Stay resident without the stack and without this program's own handlers.
  RestoreInterruptVectors();
  uint16_t paragraphs = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(bss_end) + 15) / 16);
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100)), "d"(paragraphs));
  __builtin_unreachable();
}
