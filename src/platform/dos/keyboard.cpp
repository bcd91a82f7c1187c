// Keys from the keyboard BIOS (INT 16h), Ctrl-Break from the flag that the
// INT 1Bh and INT 23h handlers set.
#include "platform/dos/interrupt_handlers.h"
#include "platform/platform.h"

namespace {

// The scan code of an extended key, handed out on the call after its 0.
uint8_t pending_scan_code;
bool scan_code_pending;

}  // namespace

bool ReadKeyByte(uint8_t* key) {
  if (break_requested) return false;
  if (scan_code_pending) {
    scan_code_pending = false;
    *key = pending_scan_code;
    return true;
  }
  // AH=10h, the enhanced keyboard read: it also delivers the keys of the
  // separate cursor block, with E0h in AL. After Ctrl-Break the BIOS leaves a
  // zero word in the buffer, which this read then returns.
  uint16_t ax = 0x1000;
  asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
  if (break_requested) return false;
  uint8_t character = static_cast<uint8_t>(ax);
  uint8_t scan_code = static_cast<uint8_t>(ax >> 8);
  if (character == 0 || (character == 0xE0 && scan_code != 0)) {
    pending_scan_code = scan_code;
    scan_code_pending = true;
    *key = 0;
  } else {
    *key = character;
  }
  return true;
}

bool BreakRequested() { return break_requested != 0; }
