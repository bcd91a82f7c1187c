#include "tailpack/cp437.h"

#include <array>
#include <utility>

#include "platform/host/host.h"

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

}  // namespace

std::optional<std::uint8_t> Cp437Byte(char32_t code_point) {
  if (std::optional<std::uint8_t> byte = host::Cp437FromUnicode(code_point)) return byte;
  for (const auto& [alias, byte] : kLookalikes)
    if (alias == code_point) return byte;
  return std::nullopt;
}

char32_t Cp437Glyph(std::uint8_t byte) { return host::UnicodeFromCp437(byte); }

}  // namespace tailpack
