// Paintbox for MS-DOS, the demo's drawing program: it paints a small landscape in text
// mode, stroke by stroke, beside its palette, and waits for a key. Built by the DOS
// project over the DOS platform; it replaces the host demo's PAINTBOX.EXE in the DOS demo.
#include <stdint.h>

#include "platform/platform.h"

namespace {

constexpr uint8_t kFullBlock = 0xDB, kUpperHalf = 0xDF, kLowerHalf = 0xDC, kLightShade = 0xB0;
constexpr uint8_t kLightGray = 0x07, kYellow = 0x0E, kWhite = 0x0F;
constexpr uint8_t kCanvasLeft = 14, kCanvasTop = 3, kCanvasWidth = 60, kCanvasHeight = 18;

void Write(uint8_t column, uint8_t row, const char* text, uint8_t attribute) {
  for (; *text != 0; ++text, ++column) ScreenPutCell(column, row, static_cast<uint8_t>(*text), attribute);
}

void Paint(int column, int row, uint8_t glyph, uint8_t attribute) {
  if (column < 0 || column >= kCanvasWidth || row < 0 || row >= kCanvasHeight) return;
  ScreenPutCell(static_cast<uint8_t>(kCanvasLeft + column), static_cast<uint8_t>(kCanvasTop + row), glyph, attribute);
}

// A moment between two strokes, as a hand would paint them.
void Stroke() { WaitMilliseconds(12); }

uint8_t Colour(uint8_t foreground, uint8_t background) { return static_cast<uint8_t>(background << 4 | foreground); }

}  // namespace

[[noreturn]] void ProgramMain() {
  FillCells(ScreenMemory(), 80 * 25, ' ', kLightGray);
  Write(30, 0, "P A I N T B O X   D E L U X E", kYellow);
  // The palette: the sixteen colours, one row each.
  Write(1, 2, "Palette", kWhite);
  for (uint8_t colour = 0; colour < 16; ++colour)
    for (uint8_t column = 2; column < 8; ++column)
      ScreenPutCell(column, static_cast<uint8_t>(4 + colour), kFullBlock, colour == 0 ? kLightShade : colour);

  // Sky, then the sun, the hills and the meadow.
  for (int row = 0; row < kCanvasHeight; ++row)
    for (int column = 0; column < kCanvasWidth; ++column) Paint(column, row, ' ', Colour(0, 1));
  for (int row = -3; row <= 3; ++row, Stroke())
    for (int column = -6; column <= 6; ++column)
      if (column * column + 4 * row * row <= 36) Paint(46 + column, 4 + row, kFullBlock, Colour(14, 1));
  for (int column = 0; column < kCanvasWidth; ++column, Stroke()) {
    // Two hills: rows grow from the bottom by a parabola around each top.
    const int left = 14 - (column - 16) * (column - 16) / 24;
    const int right = 11 - (column - 44) * (column - 44) / 30;
    const int top = kCanvasHeight - (left > right ? left : right);
    for (int row = top; row < kCanvasHeight; ++row)
      Paint(column, row, row == top ? kLowerHalf : kFullBlock, row == top ? Colour(2, 1) : Colour(2, 0));
  }
  for (int column = 0; column < kCanvasWidth; column += 3) Paint(column, kCanvasHeight - 1, kUpperHalf, Colour(10, 2));

  Write(25, 23, "Press any key to leave Paintbox.", kLightGray);
  ScreenSetCursor(57, 23);
  uint8_t key;
  ReadKeyByte(&key);
  FillCells(ScreenMemory(), 80 * 25, ' ', kLightGray);
  ScreenSetCursor(0, 0);
  ExitProgram(0);
}
