// Draws a screen image as the VGA text screen shows it: 80 by 25 cells of 8 by 16 pixels
// in the sixteen standard colours, or as coloured text for a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tailpack/console_font.h"
#include "tailpack/screen_text.h"

namespace tailpack {

inline constexpr int kPreviewWidth = kScreenColumns * kGlyphWidth;  // 640
inline constexpr int kPreviewHeight = kScreenRows * kGlyphHeight;   // 400

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The VGA text colours 0-15 (6 is brown, not dark yellow).
inline constexpr std::array<Rgb, 16> kVgaPalette{{{0x00, 0x00, 0x00},
                                                  {0x00, 0x00, 0xAA},
                                                  {0x00, 0xAA, 0x00},
                                                  {0x00, 0xAA, 0xAA},
                                                  {0xAA, 0x00, 0x00},
                                                  {0xAA, 0x00, 0xAA},
                                                  {0xAA, 0x55, 0x00},
                                                  {0xAA, 0xAA, 0xAA},
                                                  {0x55, 0x55, 0x55},
                                                  {0x55, 0x55, 0xFF},
                                                  {0x55, 0xFF, 0x55},
                                                  {0x55, 0xFF, 0xFF},
                                                  {0xFF, 0x55, 0x55},
                                                  {0xFF, 0x55, 0xFF},
                                                  {0xFF, 0xFF, 0x55},
                                                  {0xFF, 0xFF, 0xFF}}};

// The high bit of an attribute makes a cell blink; its background is the colour of the
// low three bits. The pictures show blinking text in its visible phase.
inline int ForegroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
inline int BackgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
inline bool Blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

// kPreviewWidth x kPreviewHeight pixels, row by row, three bytes (red, green, blue) each.
std::vector<std::uint8_t> RenderScreen(const ScreenImage& screen, const CellFont& font);

// The screen as 25 lines of UTF-8 text with 24-bit colour escapes, ending in a reset.
std::string TerminalScreen(const ScreenImage& screen);

}  // namespace tailpack
