// Terminal keys as the bytes a PC keyboard gives for them: ASCII as typed,
// other characters in code page 437, and 0 with the scan code for the keys of
// the cursor block and the function keys.
#include "platform/host/terminal/key_decoding.h"

#include <curses.h>

#include "platform/host/host.h"

namespace terminal {
namespace {

constexpr DosKey kNone{{0, 0}, 0};

constexpr DosKey Byte(uint8_t byte) { return DosKey{{byte, 0}, 1}; }
constexpr DosKey Extended(uint8_t scan_code) { return DosKey{{0, scan_code}, 2}; }

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kScanCodeF1 = 59;

DosKey DecodeKeyCode(wint_t code) {
  if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(10))) {
    return Extended(static_cast<uint8_t>(kScanCodeF1 + (code - KEY_F(1))));
  }
  switch (code) {
    case KEY_UP: return Extended(72);
    case KEY_DOWN: return Extended(80);
    case KEY_LEFT: return Extended(75);
    case KEY_RIGHT: return Extended(77);
    case KEY_PPAGE: case KEY_A3: return Extended(73);
    case KEY_NPAGE: case KEY_C3: return Extended(81);
    case KEY_HOME: case KEY_A1: return Extended(71);
    case KEY_END: case KEY_C1: return Extended(79);
    case KEY_IC: return Extended(82);
    case KEY_DC: return Extended(83);
    case KEY_BACKSPACE: return Byte(kBackspace);
    case KEY_ENTER: return Byte(kEnter);
    default: return kNone;
  }
}

DosKey DecodeCharacter(wint_t code) {
  switch (code) {
    case L'\n': case L'\r': return Byte(kEnter);
    case 127: case 8: return Byte(kBackspace);
    // Ctrl-@ is an extended key on the PC, scan code 3.
    case 0: return Extended(3);
    default: break;
  }
  if (code < 128) return Byte(static_cast<uint8_t>(code));
  const auto byte = cp437::Cp437FromUnicode(static_cast<char32_t>(code));
  return byte ? Byte(*byte) : kNone;
}

}  // namespace

DosKey DecodeKey(bool is_key_code, wint_t code) {
  return is_key_code ? DecodeKeyCode(code) : DecodeCharacter(code);
}

}  // namespace terminal
