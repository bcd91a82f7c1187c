// Terminal keys as the bytes a PC keyboard gives for them.
#ifndef TAILPACK_PLATFORM_HOST_TERMINAL_KEY_DECODING_H_
#define TAILPACK_PLATFORM_HOST_TERMINAL_KEY_DECODING_H_

#include <stdint.h>
#include <wchar.h>

namespace terminal {

// One or two bytes (0 and a scan code for an extended key); none for a key
// that a PC keyboard has no byte for.
struct DosKey {
  uint8_t bytes[2];
  int count;
};

// A key as curses' wget_wch delivers it: a curses key code (KEY_UP ...) when
// is_key_code, else a character.
DosKey DecodeKey(bool is_key_code, wint_t code);

}  // namespace terminal

#endif  // TAILPACK_PLATFORM_HOST_TERMINAL_KEY_DECODING_H_
