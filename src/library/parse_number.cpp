/*
 * Turns text into a signed 32-bit number: blanks are skipped, one sign is taken, then decimal
 * digits or "$" and hexadecimal digits; any other character, including a trailing blank, no
 * digits, or overflow gives 0.
 */
#include "library/parse_number.h"

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int32_t ParseNumber(Text text) {
  uint16_t i = 0;
  while (i < text.length && text.chars[i] == ' ') ++i;
  if (i == text.length) return 0;

  bool negative = false;
  if (text.chars[i] == '+' || text.chars[i] == '-') {
    negative = text.chars[i] == '-';
    ++i;
    if (i == text.length) return 0;
  }

  uint32_t value = 0;
  if (text.chars[i] == '$') {
    ++i;
    if (i == text.length) return 0;
    for (; i < text.length; ++i) {
      int digit = HexDigit(text.chars[i]);
      if (digit < 0) return 0;
      if (value & 0xF0000000u) return 0;  // a set bit would leave the 32 bits
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
  } else {
    for (; i < text.length; ++i) {
      char c = text.chars[i];
      if (c < '0' || c > '9') return 0;
      uint32_t digit = static_cast<uint32_t>(c - '0');
      // Keeps the decimal size within 2147483647, so "-2147483648" gives 0.
      if (value > (0x7FFFFFFFu - digit) / 10) return 0;
      value = value * 10 + digit;
    }
  }
  // Hexadecimal may fill all 32 bits and wraps: "$FFFFFFFF" and "-$1" both give -1.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}
