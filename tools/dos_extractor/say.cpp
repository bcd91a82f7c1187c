/*
 * Builds one line from up to three texts and writes it to standard output.
 */
#include "say.h"

#include "library/bounded_string.h"
#include "platform/platform.h"

namespace {

constexpr FileHandle kStandardOutput = 1;

}  // namespace

void Say(const char* a, const char* b, const char* c) {
  BoundedString<160> line{};
  Append(line, a);
  Append(line, b);
  Append(line, c);
  // Runs before CR LF is appended, else the line end would show as '?'.
  for (uint16_t i = 0; i < line.length; ++i)
    if (static_cast<uint8_t>(line.chars[i]) < ' ') line.chars[i] = '?';
  Append(line, "\r\n");
  uint16_t done;
  FileWrite(kStandardOutput, line.chars, line.length, &done);
}
