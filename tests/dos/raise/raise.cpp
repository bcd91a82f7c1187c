// RAISE.EXE: a resident stand-in for a disk that fails and for a user who presses
// Ctrl-Break, at chosen DOS calls of the programs that run after it.
//
//   RAISE LOGFILE CRITICAL   before DOS carries out INT 21h 0Eh (select disk),
//                            3Bh (change directory), 3Ch (create a file) or 4B00h
//                            (load and run), raises INT 24h through the vector of
//                            the moment and appends a record to LOGFILE (see
//                            raise_handler.S). Its own INT 24h handler stands for
//                            the system's: it answers "ignore" (0).
//   RAISE LOGFILE BREAK      raises INT 1Bh, as the Ctrl-Break key does, once: at
//                            the first write of 32768 bytes (INT 21h 40h).
#include <stdint.h>

#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/dos/program_segment_prefix.h"
#include "platform/dos/resident_program.h"
#include "platform/platform.h"

extern "C" {
void Int21Handler();
void StandInCriticalErrorHandler();
extern uint32_t old_int21;
extern uint8_t break_armed;
extern char log_path[80];
extern char bss_end[];  // from dos.ld: the end of what must stay resident
}

namespace {

bool Equal(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

[[noreturn]] void ProgramMain() {
  char mode[10];
  if (!CommandWord(0, log_path, sizeof log_path) || !CommandWord(1, mode, sizeof mode) ||
      !(Equal(mode, "CRITICAL") || Equal(mode, "BREAK"))) {
    uint16_t done;
    FileWrite(1, "usage: RAISE LOGFILE CRITICAL|BREAK\r\n", 37, &done);
    ExitProgram(1);
  }
  FileDelete(log_path);
  // The start-up code's own handlers go first, so that the stand-in stays.
  RestoreInterruptVectors();
  if (Equal(mode, "BREAK")) {
    break_armed = 1;
  } else {
    // DOS puts back the critical-error vector kept in the program segment
    // prefix when a program ends, staying resident too: the stand-in goes there.
    constexpr uint16_t kSavedCriticalErrorVector = 0x12;
    const uint16_t offset = NearOffset(reinterpret_cast<const void*>(StandInCriticalErrorHandler));
    const uint16_t segment = ProgramSegment();
    uint8_t* saved = program_segment_prefix + kSavedCriticalErrorVector;
    saved[0] = static_cast<uint8_t>(offset);
    saved[1] = static_cast<uint8_t>(offset >> 8);
    saved[2] = static_cast<uint8_t>(segment);
    saved[3] = static_cast<uint8_t>(segment >> 8);
  }
  old_int21 = TakeOverVector(0x21, Int21Handler);
  // Stay resident without the stack.
  StayResident(bss_end);
}
