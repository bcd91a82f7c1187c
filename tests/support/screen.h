// Reading the installer's screen in tests. Columns and rows count from 1, as
// the screens are described: (1, 1) is the top left cell, (80, 25) the bottom
// right one. Texts are code page 437 bytes.
#ifndef TAILPACK_TESTS_SUPPORT_SCREEN_H_
#define TAILPACK_TESTS_SUPPORT_SCREEN_H_

#include <stdint.h>

#include <ostream>
#include <string>

namespace test_platform {

struct ScreenCell {
  uint8_t character;
  uint8_t attribute;
  bool operator==(const ScreenCell&) const = default;
};
ScreenCell CellAt(int column, int row);
uint8_t CharacterAt(int column, int row);
uint8_t AttributeAt(int column, int row);

// The row's 80 characters without the blanks at its end.
std::string RowText(int row);
// length characters from (column, row) on, blanks included.
std::string TextAt(int column, int row, int length);
// All 25 rows as UTF-8 text, one line each: for failure messages.
std::string ScreenPicture();

struct ScreenPosition {
  int column;
  int row;
  bool operator==(const ScreenPosition&) const = default;
};
void PrintTo(const ScreenPosition& position, std::ostream* out);
ScreenPosition Cursor();

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_SCREEN_H_
