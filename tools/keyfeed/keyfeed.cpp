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
#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_vectors.h"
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

uint32_t ExchangeVector(uint8_t number, void (*handler)()) {
  uint16_t segment, offset;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%ax\n\tpopw %%es"
               : "=a"(segment), "=b"(offset)
               : "a"(static_cast<uint16_t>(0x3500 | number))
               : "memory");
  DosRegisters r{static_cast<uint16_t>(0x2500 | number), 0, 0, NearOffset(reinterpret_cast<const void*>(handler))};
  CallDos(r);
  return static_cast<uint32_t>(segment) << 16 | offset;
}

[[noreturn]] void Fail(const char* message) {
  uint16_t done;
  FileWrite(1, message, TextOf(message).length, &done);
  ExitProgram(1);
}

}  // namespace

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
  if (count < 2) Fail("usage: KEYFEED KEYFILE DUMPFILE\r\n");

  char key_path[80];
  CopyToZeroTerminated(words[0], key_path, sizeof key_path);
  FileHandle file;
  uint16_t done = 0;
  if (!FileOpenRead(key_path, &file) || !FileRead(file, keys, sizeof keys, &done)) Fail("KEYFEED: no key file\r\n");
  FileClose(file);
  key_count = done / 2;
  CopyToZeroTerminated(words[1], dump_path, sizeof dump_path);
  FileDelete(dump_path);

  old_int16 = ExchangeVector(0x16, Int16Handler);
  old_int21 = ExchangeVector(0x21, Int21Handler);
  // Stay resident without the stack and without this program's own handlers.
  RestoreInterruptVectors();
  uint16_t paragraphs = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(bss_end) + 15) / 16);
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100)), "d"(paragraphs));
  __builtin_unreachable();
}
