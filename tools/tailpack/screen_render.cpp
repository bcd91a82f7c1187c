/*
 * Turns a screen image into pixels or into terminal text: each cell's character byte picks a glyph
 * from the font or a Unicode character, and its attribute byte picks the foreground and background
 * from the VGA palette.
 */
#include "tailpack/screen_render.h"

#include "charset/code_page_437.h"

namespace tailpack {
namespace {

std::string ColourEscape(int kind, const Rgb& colour) {
  return "\x1b[" + std::to_string(kind) + ";2;" + std::to_string(colour.red) + ";" + std::to_string(colour.green) +
         ";" + std::to_string(colour.blue) + "m";
}

}  // namespace

std::vector<std::uint8_t> RenderScreen(const ScreenImage& screen, const CellFont& font) {
  std::vector<std::uint8_t> pixels(std::size_t(kPreviewWidth) * kPreviewHeight * 3);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // Cells are two bytes, character then attribute, so the cell at row 1, column 2 starts at
      // byte 2 × 82 = 164.
      const std::size_t cell = 2 * std::size_t(row * kScreenColumns + column);
      const Glyph& glyph = font.glyphs[screen[cell]];
      const Rgb foreground = kVgaPalette[std::size_t(ForegroundOf(screen[cell + 1]))];
      const Rgb background = kVgaPalette[std::size_t(BackgroundOf(screen[cell + 1]))];
      for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
          // Bit 7 of a glyph row is the leftmost pixel; the cell at row 1, column 2 puts its
          // top-left pixel at byte 3 × (16 × 640 + 16) = 30768.
          const Rgb& colour = (glyph[std::size_t(y)] >> (7 - x) & 1) ? foreground : background;
          const std::size_t at =
              3 * (std::size_t(row * kGlyphHeight + y) * kPreviewWidth + std::size_t(column * kGlyphWidth + x));
          pixels[at] = colour.red;
          pixels[at + 1] = colour.green;
          pixels[at + 2] = colour.blue;
        }
      }
    }
  }
  return pixels;
}

std::string TerminalScreen(const ScreenImage& screen) {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    int attribute = -1;  // escapes only where the colours change
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::size_t cell = 2 * std::size_t(row * kScreenColumns + column);
      if (screen[cell + 1] != attribute) {
        attribute = screen[cell + 1];
        // -1 matches no attribute byte, so every row opens with its colours; each change starts
        // from a reset so that an earlier blink does not carry over.
        out += "\x1b[0";
        out += Blinks(std::uint8_t(attribute)) ? ";5m" : "m";
        out += ColourEscape(38, kVgaPalette[std::size_t(ForegroundOf(std::uint8_t(attribute)))]);
        out += ColourEscape(48, kVgaPalette[std::size_t(BackgroundOf(std::uint8_t(attribute)))]);
      }
      cp437::AppendUtf8(out, cp437::UnicodeFromCp437(screen[cell]));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace tailpack
