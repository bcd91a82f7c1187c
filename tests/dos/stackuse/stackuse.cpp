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

#include "platform/dos/resident_program.h"
#include "platform/platform.h"

extern "C" {
void Int21Handler();
extern uint32_t old_int21;
extern char record_path[80];
extern uint16_t watched_stack_top;
extern char bss_end[];  // from dos.ld: the end of what must stay resident
}

[[noreturn]] void ProgramMain() {
  char top[8];
  if (!CommandWord(0, record_path, sizeof record_path) || !CommandWord(1, top, sizeof top)) {
    uint16_t done;
    FileWrite(1, "usage: STACKUSE FILE TOP\r\n", 26, &done);
    ExitProgram(1);
  }
  for (const char* digit = top; *digit != 0; ++digit)
    watched_stack_top = static_cast<uint16_t>(watched_stack_top * 10 + (*digit - '0'));
  FileDelete(record_path);
  old_int21 = TakeOverVector(0x21, Int21Handler);
  // Stay resident without the stack.
  StayResident(bss_end);
}
