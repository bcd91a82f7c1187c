// CALLLOG.EXE: a resident logger of the file services that DOSBox carries out
// without effect, so that tests can see what a program asked for.
//
//   CALLLOG LOGFILE
//
// From then on every call of INT 21h 5701h (set a handle's date and time) and
// 4301h (set a file's attributes) appends a record to LOGFILE (see
// call_handler.S) before DOS carries it out.
#include <stdint.h>

#include "library/bounded_string.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/platform.h"

extern "C" {
void Int21Handler();
extern uint32_t old_int21;
extern char log_path[80];
extern char bss_end[];  // from dos.ld: the end of what must stay resident
}

[[noreturn]] void ProgramMain() {
  char tail[128];
  uint16_t length = GetCommandTail(tail, sizeof tail);
  uint16_t start = 0;
  while (start < length && tail[start] == ' ') ++start;
  uint16_t end = start;
  while (end < length && tail[end] != ' ') ++end;
  if (end == start) {
    uint16_t done;
    FileWrite(1, "usage: CALLLOG LOGFILE\r\n", 24, &done);
    ExitProgram(1);
  }
  CopyToZeroTerminated(Text{tail + start, static_cast<uint16_t>(end - start)}, log_path, sizeof log_path);
  FileDelete(log_path);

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
