/*
 * Reads the command tail again on each call into one buffer that every returned Text points into,
 * so a result lasts only until the next call.
 */
#include "install/command_line.h"

#include "platform/platform.h"

namespace {

char tail[128];

bool IsSeparator(char c) { return static_cast<uint8_t>(c) <= ' '; }

}  // namespace

Text CommandArgument(uint16_t n) {
  uint16_t tail_length = GetCommandTail(tail, sizeof tail);
  uint16_t i = 0;
  for (uint16_t number = 1;; ++number) {
    while (i < tail_length && IsSeparator(tail[i])) ++i;
    uint16_t start = i;
    while (i < tail_length && !IsSeparator(tail[i])) ++i;
    if (start == i) return Text{tail, 0};
    if (number == n) return Text{tail + start, static_cast<uint16_t>(i - start)};
  }
}
