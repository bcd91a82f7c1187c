// The console operations every screen of the installer is written against: an
// 80x25 colour text screen with a cursor, drawn into the platform's cell store.
// Positions are (column, row), both counted from 1.
#ifndef TAILPACK_CONSOLE_TEXT_SCREEN_H_
#define TAILPACK_CONSOLE_TEXT_SCREEN_H_

#include <stdint.h>

#include "library/bounded_string.h"
#include "library/format.h"
#include "platform/platform.h"

enum : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kLightGrey = 7,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
};

// Light grey on black, the cursor at the top left.
void StartTextScreen();

void SetTextColour(uint8_t colour);
void SetBackgroundColour(uint8_t colour);
void ClearScreen();
void ClearToEndOfLine();
void CursorTo(uint8_t column, uint8_t row);

// Writes text at the cursor. CR, LF and backspace move the cursor; other bytes
// are shown as code page 437 characters.
void WriteText(Text text);
void WriteText(const char* text);
void WriteLineEnd();
// The text, then a line end.
void WriteLine(Text text);
void WriteLine(const char* text);
void WriteNumber(int32_t number);

void ShowScreenImage(FarBlock image);

// Ends the program as Ctrl-Break does: "^C", a line end, exit code 255.
[[noreturn]] void BreakStop();

// Waits for one key byte (0 and then a scan code for an extended key).
uint8_t ReadKey();

#endif  // TAILPACK_CONSOLE_TEXT_SCREEN_H_
