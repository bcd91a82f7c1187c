// Fixed-capacity single-byte text. Assigning or appending past the capacity
// keeps what fits and drops the rest; several behaviours of the installer rest on
// that cut, so it is silent by design.
#ifndef TAILPACK_LIBRARY_BOUNDED_STRING_H_
#define TAILPACK_LIBRARY_BOUNDED_STRING_H_

#include <stdint.h>

// A view of text held elsewhere.
struct Text {
  const char* chars;
  uint16_t length;
};

template <uint16_t N>
struct BoundedString {
  uint16_t length;
  char chars[N];
};

inline Text TextOf(const char* zero_terminated) {
  uint16_t length = 0;
  while (zero_terminated[length] != 0) ++length;
  return Text{zero_terminated, length};
}

template <uint16_t N>
inline Text TextOf(const BoundedString<N>& text) {
  return Text{text.chars, text.length};
}

inline bool TextEqual(Text a, Text b) {
  if (a.length != b.length) return false;
  for (uint16_t i = 0; i < a.length; ++i)
    if (a.chars[i] != b.chars[i]) return false;
  return true;
}

// The part of a text from position start (0-based) on, at most count characters.
inline Text TextPart(Text text, uint16_t start, uint16_t count) {
  if (start > text.length) start = text.length;
  if (count > text.length - start) count = text.length - start;
  return Text{text.chars + start, count};
}

template <uint16_t N>
inline void Clear(BoundedString<N>& text) {
  text.length = 0;
}

template <uint16_t N>
inline void Append(BoundedString<N>& text, Text more) {
  for (uint16_t i = 0; i < more.length && text.length < N; ++i)
    text.chars[text.length++] = more.chars[i];
}

template <uint16_t N>
inline void Append(BoundedString<N>& text, const char* more) {
  Append(text, TextOf(more));
}

template <uint16_t N>
inline void AppendChar(BoundedString<N>& text, char c) {
  if (text.length < N) text.chars[text.length++] = c;
}

template <uint16_t N>
inline void Assign(BoundedString<N>& text, Text value) {
  text.length = 0;
  Append(text, value);
}

template <uint16_t N>
inline void Assign(BoundedString<N>& text, const char* value) {
  Assign(text, TextOf(value));
}

// Writes the decimal digits of a signed number, a minus sign in front when it
// is negative, no leading spaces or zeros.
template <uint16_t N>
inline void AppendNumber(BoundedString<N>& text, int32_t value) {
  char digits[11];
  uint16_t count = 0;
  // Work on the magnitude as unsigned so that the most negative value survives.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value)
                                 : static_cast<uint32_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) AppendChar(text, '-');
  while (count > 0) AppendChar(text, digits[--count]);
}

template <uint16_t N>
inline char LastChar(const BoundedString<N>& text) {
  return text.length == 0 ? 0 : text.chars[text.length - 1];
}

// Copies the text into a zero-terminated buffer for the platform's path calls,
// cut to capacity - 1 characters.
inline void CopyToZeroTerminated(Text text, char* buffer, uint16_t capacity) {
  uint16_t length = text.length < capacity - 1 ? text.length : capacity - 1;
  for (uint16_t i = 0; i < length; ++i) buffer[i] = text.chars[i];
  buffer[length] = 0;
}

#endif  // TAILPACK_LIBRARY_BOUNDED_STRING_H_
