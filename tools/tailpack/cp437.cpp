#include "tailpack/cp437.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "charset/code_page_437.h"

namespace tailpack {
namespace {

// Characters that editors commonly produce for the Greek-looking glyphs.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 5> kLookalikes{{
    {0x03B2, 0xE1},  // beta for the sharp s
    {0x03BC, 0xE6},  // mu for the micro sign
    {0x2126, 0xEA},  // ohm sign for omega
    {0x03D5, 0xED},  // phi symbol
    {0x2208, 0xEE},  // element of, for epsilon
}};

// Decodes the UTF-8 sequence at text[index] and moves index past it; nothing when the
// bytes are not valid UTF-8.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& index) {
  const auto lead = static_cast<unsigned char>(text[index++]);
  if (lead < 0x80) return lead;
  int extra = 0;  // continuation bytes that follow the lead byte
  if (lead >= 0xC2 && lead < 0xE0) extra = 1;
  else if (lead >= 0xE0 && lead < 0xF0) extra = 2;
  else if (lead >= 0xF0 && lead < 0xF5) extra = 3;
  else return std::nullopt;
  constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};  // below these: overlong forms
  const char32_t shortest = kShortest[extra];
  char32_t code_point = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) return std::nullopt;
    code_point = code_point << 6 | (static_cast<unsigned char>(text[index++]) & 0x3F);
  }
  if (code_point < shortest || (code_point >= 0xD800 && code_point < 0xE000) || code_point > 0x10FFFF)
    return std::nullopt;
  return code_point;
}

}  // namespace

std::optional<std::uint8_t> Cp437Byte(char32_t code_point) {
  if (std::optional<std::uint8_t> byte = cp437::Cp437FromUnicode(code_point)) return byte;
  for (const auto& [alias, byte] : kLookalikes)
    if (alias == code_point) return byte;
  return std::nullopt;
}

std::string CodePointName(char32_t code_point) {
  char digits[8];
  auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(code_point), 16).ptr;
  std::string hex(digits, end);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
  return "U+" + std::string(hex.size() < 4 ? 4 - hex.size() : 0, '0') + hex;
}

std::uint8_t NextCp437Byte(std::string_view text, std::size_t& index) {
  const std::size_t start = index;
  const std::optional<char32_t> code_point = DecodeUtf8(text, index);
  if (!code_point) throw Cp437Error(start, "the text is not valid UTF-8");
  if (const std::optional<std::uint8_t> byte = Cp437Byte(*code_point)) return *byte;
  if (*code_point < 0x20 || *code_point == 0x7F)
    throw Cp437Error(start, "control character " + CodePointName(*code_point) + " cannot be shown on a screen");
  throw Cp437Error(start, "character " + CodePointName(*code_point) + " \"" +
                              std::string(text.substr(start, index - start)) + "\" is not in code page 437");
}

std::string Cp437FromUtf8(std::string_view text) {
  std::string bytes;
  for (std::size_t index = 0; index < text.size();) bytes += static_cast<char>(NextCp437Byte(text, index));
  return bytes;
}

}  // namespace tailpack
