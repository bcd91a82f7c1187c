// CALLLOG.EXE: a resident logger of the file services that DOSBox carries out
// without effect, so that tests can see what a program asked for.
//
//   CALLLOG LOGFILE
//
// From then on every call of INT 21h 5701h (set a handle's date and time) and
// 4301h (set a file's attributes) appends a record to LOGFILE (see
// call_handler.S) before DOS carries it out.
#include <stdint.h>

#include "platform/dos/resident_program.h"
#include "platform/platform.h"

extern "C" {
void Int21Handler();
extern uint32_t old_int21;
extern char log_path[80];
extern char bss_end[];  // from dos.ld: the end of what must stay resident
}

[[noreturn]] void ProgramMain() {
  if (!CommandWord(0, log_path, sizeof log_path)) {
    uint16_t done;
    FileWrite(1, "usage: CALLLOG LOGFILE\r\n", 24, &done);
    ExitProgram(1);
  }
  FileDelete(log_path);
  old_int21 = TakeOverVector(0x21, Int21Handler);
  // Stay resident without the stack.
  StayResident(bss_end);
}
