// The key bytes that GetKey delivers and the screens answer to: characters, and
// the scan codes that follow a 0 byte for an extended key.
#ifndef TAILPACK_CONSOLE_KEY_CODES_H_
#define TAILPACK_CONSOLE_KEY_CODES_H_

#include <stdint.h>

enum : uint8_t {
  kBackspace = 8,
  kEnter = 13,
  kEscape = 27,
  kSpace = 32,
  kTilde = 126,
};

// Scan codes of extended keys.
enum : uint8_t {
  kUp = 72,
  kPageUp = 73,
  kLeft = 75,
  kRight = 77,
  kDown = 80,
  kPageDown = 81,
};

#endif  // TAILPACK_CONSOLE_KEY_CODES_H_
