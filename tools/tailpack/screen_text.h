// Screen images from marked-up text: 25 rows of 80 cells, each a code page 437 character
// byte followed by an attribute byte (low nibble foreground, high nibble background).
//
// The text is UTF-8, one line per screen row (LF or CR LF line ends). Colour markup:
//   {FG}      sets the foreground colour of what follows
//   {FG,BG}   sets foreground and background; {,BG} only the background
//   {}        back to the default, light grey on black (attribute 7)
//   {{        a literal "{"; a "}" outside markup is itself
// A colour is a number 0-15 or a name: black, blue, green, cyan, red, magenta, brown,
// lightgray, darkgray, lightblue, lightgreen, lightcyan, lightred, lightmagenta,
// yellow, white. Backgrounds 8-15 set the blink bit. Colours carry over to later lines.
// Short lines and missing rows are filled with spaces in the colours in effect at the
// end of the line (at the end of the text for missing rows).
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "library/format.h"

namespace tailpack {

inline constexpr std::uint8_t kDefaultAttribute = 0x07;

using ScreenImage = std::array<std::uint8_t, kScreenImageSize>;

// A text that makes no screen; what() starts with "line L, column C: ".
class ScreenTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

ScreenImage ConvertScreenText(std::string_view utf8);

}  // namespace tailpack
