/*
 * Keeps one cursor and colour pair in a file-level record and writes text into the platform's
 * screen cells through it. Public positions count from 1, while the record counts from 0. Text
 * output and key reads check for Ctrl-Break first, and BreakStop writes through the same cursor
 * before ending the program. StartTextScreen gives the record known values before any output.
 */
#include "console/text_screen.h"

namespace {

struct Console {
  uint8_t text_colour;
  uint8_t background_colour;
  uint8_t column;  // 0-based
  uint8_t row;     // 0-based
};

Console console;

uint8_t Attribute() {
  // Background goes in the high four bits and text colour in the low four; yellow (14) on blue (1)
  // gives 0x1E.
  return static_cast<uint8_t>(console.background_colour << 4 | console.text_colour);
}

void NextRow() {
  // On the bottom row the screen scrolls instead, handed the current attribute, and the cursor
  // stays on that row.
  if (console.row + 1 < kScreenRows)
    ++console.row;
  else
    ScreenScrollUp(Attribute());
}

void Put(uint8_t c) {
  switch (c) {
    case 13:
      console.column = 0;
      break;
    case 10:
      NextRow();
      break;
    case 8:
      if (console.column > 0) --console.column;
      break;
    default:
      ScreenPutCell(console.column, console.row, c, Attribute());
      // Writing into the last column wraps to column 0 of the next row, scrolling at the bottom.
      if (++console.column == kScreenColumns) {
        console.column = 0;
        NextRow();
      }
  }
}

void UpdateCursor() { ScreenSetCursor(console.column, console.row); }

// Ctrl-Break ends the program at the next text output or key read, the way
// MS-DOS does: "^C", a line end, exit code 255, no clean-up.
void StopOnBreak() {
  if (!BreakRequested()) return;
  BreakStop();
}

}  // namespace

[[noreturn]] void BreakStop() {
  const char* text = "^C\r\n";
  for (uint16_t i = 0; text[i] != 0; ++i) Put(static_cast<uint8_t>(text[i]));
  UpdateCursor();
  ExitProgram(255);
}

void StartTextScreen() {
  console.text_colour = kLightGrey;
  console.background_colour = kBlack;
  console.column = 0;
  console.row = 0;
}

void SetTextColour(uint8_t colour) { console.text_colour = colour & 0x0F; }

// Only three bits are kept, so colours 8 to 15 fold onto 0 to 7; kYellow (14) as a background
// gives 6.
void SetBackgroundColour(uint8_t colour) { console.background_colour = colour & 0x07; }

void ClearScreen() {
  FillCells(ScreenMemory(), kScreenColumns * kScreenRows, ' ', Attribute());
  console.column = 0;
  console.row = 0;
  UpdateCursor();
}

void ClearToEndOfLine() {
  for (uint8_t column = console.column; column < kScreenColumns; ++column)
    ScreenPutCell(column, console.row, ' ', Attribute());
}

void CursorTo(uint8_t column, uint8_t row) {
  // Columns and rows turn from 1-based to 0-based, so (1, 15) is column 0, row 14.
  console.column = static_cast<uint8_t>(column - 1);
  console.row = static_cast<uint8_t>(row - 1);
  UpdateCursor();
}

void WriteText(Text text) {
  StopOnBreak();
  for (uint16_t i = 0; i < text.length; ++i) Put(static_cast<uint8_t>(text.chars[i]));
  UpdateCursor();
}

void WriteText(const char* text) { WriteText(TextOf(text)); }

void WriteLineEnd() { WriteText("\r\n"); }

void WriteNumber(int32_t number) {
  BoundedString<11> digits;
  Clear(digits);
  AppendNumber(digits, number);
  WriteText(TextOf(digits));
}

void WriteLine(Text text) {
  WriteText(text);
  WriteLineEnd();
}

void WriteLine(const char* text) { WriteLine(TextOf(text)); }

void ShowScreenImage(FarBlock image) {
  CopyBlock(ScreenMemory(), image, kScreenColumns * kScreenRows * 2);
}

uint8_t ReadKey() {
  StopOnBreak();
  uint8_t key;
  // A failed key read ends the program as Ctrl-Break does, so callers always get a key.
  if (!ReadKeyByte(&key)) BreakStop();
  return key;
}
