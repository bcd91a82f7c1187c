// The 80x25 text screen as the core sees it: a cell store in the layout of
// the colour text screen memory, and the cursor. Front ends only display it.
#include <cstring>

#include "platform/host/host.h"
#include "platform/platform.h"

namespace host {
namespace {

// Each cell takes two bytes, character then attribute, so a row is 160 bytes.
constexpr int kRowBytes = kScreenColumns * 2;
constexpr uint8_t kLightGreyOnBlack = 0x07;

// Rows follow each other top to bottom; cell (3, 2) starts at byte 2*160 + 3*2 = 326.
uint8_t cells[kScreenRows * kRowBytes];
CursorPosition cursor{0, 0};

bool OnScreen(int column, int row) {
  return column >= 0 && column < kScreenColumns && row >= 0 && row < kScreenRows;
}

void FillRow(int row, uint8_t attribute) {
  for (int column = 0; column < kScreenColumns; ++column) {
    cells[row * kRowBytes + column * 2] = ' ';
    cells[row * kRowBytes + column * 2 + 1] = attribute;
  }
}

}  // namespace

Cell ScreenCell(int column, int row) {
  // Outside the screen reads as a zero character and attribute rather than touching memory.
  if (!OnScreen(column, row)) return Cell{0, 0};
  const uint8_t* cell = &cells[row * kRowBytes + column * 2];
  return Cell{cell[0], cell[1]};
}

CursorPosition ScreenCursor() { return cursor; }

void ClearScreenStore() {
  for (int row = 0; row < kScreenRows; ++row) FillRow(row, kLightGreyOnBlack);
  cursor = CursorPosition{0, 0};
}

}  // namespace host

// The core writes through this address straight into the cells that ScreenCell reads.
FarBlock ScreenMemory() { return FarBlock{reinterpret_cast<uintptr_t>(host::cells)}; }

void ScreenPutCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
  if (!host::OnScreen(column, row)) return;
  uint8_t* cell = &host::cells[row * host::kRowBytes + column * 2];
  cell[0] = character;
  cell[1] = attribute;
}

void ScreenScrollUp(uint8_t attribute) {
  // Rows 1 to 24 move up one row, dropping row 0; the cursor stays where it was.
  std::memmove(host::cells, host::cells + host::kRowBytes,
               (host::kScreenRows - 1) * host::kRowBytes);
  host::FillRow(host::kScreenRows - 1, attribute);
}

// Stored unchecked; a position past the screen makes RenderScreen hide the cursor.
void ScreenSetCursor(uint8_t column, uint8_t row) {
  host::cursor = host::CursorPosition{column, row};
}
