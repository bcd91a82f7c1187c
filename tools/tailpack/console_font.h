// The 256 glyphs of the VGA text screen, 8 by 16 pixels, taken from Linux console fonts
// (PSF 1 or 2, gzip-compressed or not) through their Unicode tables: each code page 437
// byte is looked up by the Unicode character it shows.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tailpack {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One byte per pixel row, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

struct CellFont {
  std::array<Glyph, 256> glyphs{};
};

// The fonts of Debian's console-setup-linux that together hold every glyph of code page 437
// in the VGA design.
std::vector<std::filesystem::path> DefaultConsoleFonts();

// Each byte's glyph from the first font that has its character; a byte that none has
// is drawn as an empty box. Throws std::runtime_error for a file that is no 8x16 PSF
// font with a Unicode table.
CellFont LoadCellFont(const std::vector<std::filesystem::path>& fonts);

}  // namespace tailpack
