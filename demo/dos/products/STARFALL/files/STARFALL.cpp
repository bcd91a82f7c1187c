// Starfall for MS-DOS, the demo's game: a text-mode starfield that flies towards the
// player until a key is pressed. Built by the DOS project over the DOS platform; it
// replaces the host demo's STARFALL.EXE in the DOS demo.
#include <stdint.h>

#include "platform/platform.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kStars = 120;
constexpr int kFarthest = 256;  // depth at which a star appears
constexpr uint8_t kBlack = 0x00, kDarkGray = 0x08, kLightGray = 0x07, kWhite = 0x0F, kYellow = 0x0E;

struct Star {
  int32_t x, y, z;  // x and y from -1024 to 1023 around the centre of the screen
  int8_t column, row;  // where it is drawn, -1 when off the screen
};

Star stars[kStars];
uint32_t seed = 1;

int32_t Random(int32_t range) {
  seed = seed * 1103515245u + 12345u;
  return static_cast<int32_t>((seed >> 16) & 0x7FFF) % range;
}

void NewStar(Star& star, int32_t depth) {
  star.x = Random(2048) - 1024;
  star.y = Random(2048) - 1024;
  star.z = depth;
  star.column = -1;
}

void Write(uint8_t column, uint8_t row, const char* text, uint8_t attribute) {
  for (; *text != 0; ++text, ++column) ScreenPutCell(column, row, static_cast<uint8_t>(*text), attribute);
}

// The BIOS keystroke check: true when a key is waiting.
bool KeyWaiting() {
  uint16_t ax = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "cc");
  return !none;
}

void SetCursorShape(uint16_t lines) {
  asm volatile("int $0x10" : : "a"(static_cast<uint16_t>(0x0100)), "c"(lines) : "cc");
}

void ClearScreen() {
  FillCells(ScreenMemory(), kColumns * kRows, ' ', kLightGray);
  ScreenSetCursor(0, 0);
}

// One step towards the player; a star that passes the screen's edge or the player starts
// again far away.
void MoveStar(Star& star) {
  if (star.column >= 0) ScreenPutCell(static_cast<uint8_t>(star.column), static_cast<uint8_t>(star.row), ' ', kBlack);
  star.z -= 4;
  if (star.z <= 0) NewStar(star, kFarthest);
  const int32_t column = kColumns / 2 + star.x * 16 / star.z;
  const int32_t row = kRows / 2 + star.y * 6 / star.z;
  if (column < 0 || column >= kColumns || row < 1 || row >= kRows - 1) {
    NewStar(star, kFarthest);
    return;
  }
  star.column = static_cast<int8_t>(column);
  star.row = static_cast<int8_t>(row);
  const uint8_t glyph = star.z > 170 ? 0xFA : star.z > 80 ? '+' : '*';  // 0xFA: a small dot
  const uint8_t colour = star.z > 170 ? kDarkGray : star.z > 80 ? kLightGray : kWhite;
  ScreenPutCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row), glyph, colour);
}

}  // namespace

[[noreturn]] void ProgramMain() {
  ClearScreen();
  SetCursorShape(0x2000);  // hidden
  Write(26, 0, "S T A R F A L L   1.2", kYellow);
  Write(27, kRows - 1, "Press any key to land.", kLightGray);
  for (Star& star : stars) NewStar(star, 1 + Random(kFarthest));
  do {
    for (Star& star : stars) MoveStar(star);
    WaitMilliseconds(30);
  } while (!KeyWaiting() && !BreakRequested());
  uint8_t key;
  ReadKeyByte(&key);
  SetCursorShape(0x0607);
  ClearScreen();
  Write(0, 0, "Starfall: safe landing. Thank you for playing.", kLightGray);
  ScreenSetCursor(0, 1);
  ExitProgram(0);
}
