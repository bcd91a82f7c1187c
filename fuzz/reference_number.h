// The installer's number rules written out plainly, the second opinion on ParseNumber:
// leading spaces, one optional sign, then decimal digits up to 2^31 - 1 or "$" and
// hexadecimal digits up to 32 bits, nothing else to the end; any other text is 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace fuzz {

inline std::int32_t ReferenceNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const bool hexadecimal = !text.empty() && text.front() == '$';
  if (hexadecimal) text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hexadecimal && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (hexadecimal && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return 0;
    value = value * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > (hexadecimal ? 0xFFFFFFFFull : 0x7FFFFFFFull)) return 0;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace fuzz
