// Code page 437, the character set of the DOS text screen.
#pragma once

#include <cstdint>
#include <optional>

namespace tailpack {

// The code page 437 byte that shows this Unicode character, or nothing when the code page
// lacks it. Control characters have no byte: on the screen their bytes are symbols
// (U+263A for byte 1, and so on), which map to those bytes instead.
std::optional<std::uint8_t> Cp437Byte(char32_t code_point);

// The Unicode character that the screen shows for this byte; byte 0, which draws nothing,
// gives a space.
char32_t Cp437Glyph(std::uint8_t byte);

}  // namespace tailpack
