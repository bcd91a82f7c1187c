// KEYFEED.EXE: a resident key feeder for runs of the installer in DOSBox, headless:
// `tailpack try --keys` and the DOSBox tests.
//
//   KEYFEED KEYFILE DUMPFILE
//
// KEYFILE holds the keys as the BIOS reports them, two bytes each (character,
// scan code); they are handed out, one per INT 16h read, to whatever program
// reads the keyboard next, and a keystroke check sees the next one. When they
// run out, a read gets Ctrl-Break. Before every key and at every program end
// the text screen is appended to DUMPFILE (see resident_handlers.S), so runs
// can be compared with the host build.
#include <stdint.h>

#include "library/bounded_string.h"
#include "platform/dos/resident_program.h"
#include "platform/platform.h"

extern "C" {
void Int16Handler();
void Int21Handler();
extern uint32_t old_int16, old_int21;
extern uint16_t key_count;
extern uint16_t keys[2048];
extern char dump_path[80];
extern char bss_end[];  // from dos.ld: the end of what must stay resident
}

namespace {

[[noreturn]] void Fail(const char* message) {
  uint16_t done;
  FileWrite(1, message, TextOf(message).length, &done);
  ExitProgram(1);
}

}  // namespace

[[noreturn]] void ProgramMain() {
  char key_path[80];
  if (!CommandWord(0, key_path, sizeof key_path) || !CommandWord(1, dump_path, sizeof dump_path))
    Fail("usage: KEYFEED KEYFILE DUMPFILE\r\n");
  FileHandle file;
  uint16_t done = 0;
  if (!FileOpenRead(key_path, &file) || !FileRead(file, keys, sizeof keys, &done)) Fail("KEYFEED: no key file\r\n");
  FileClose(file);
  key_count = done / 2;
  FileDelete(dump_path);

  old_int16 = TakeOverVector(0x16, Int16Handler);
  old_int21 = TakeOverVector(0x21, Int21Handler);
  // Stay resident without the stack.
  StayResident(bss_end);
}
