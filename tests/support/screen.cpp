/*
 * Reads the host's text screen for tests. It turns the 1-based columns and rows of the screen
 * descriptions into the host's 0-based ones, and turns the cursor position back the other way.
 */
#include "support/screen.h"

#include "platform/host/host.h"

namespace test_platform {

ScreenCell CellAt(int column, int row) {
  // Coordinates are not checked here; whatever the host does outside the 80 by 25 grid applies.
  const host::Cell cell = host::ScreenCell(column - 1, row - 1);
  return ScreenCell{cell.character, cell.attribute};
}

uint8_t CharacterAt(int column, int row) { return CellAt(column, row).character; }
uint8_t AttributeAt(int column, int row) { return CellAt(column, row).attribute; }

std::string TextAt(int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(CharacterAt(column + i, row));
  return text;
}

std::string RowText(int row) {
  std::string text = TextAt(1, row, host::kScreenColumns);
  // On an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased and "" is returned.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenPicture() { return host::ScreenText(); }

// Printers that look up PrintTo show a position as "(column, row)" in failure messages, instead of
// as raw bytes.
void PrintTo(const ScreenPosition& position, std::ostream* out) {
  *out << "(" << position.column << ", " << position.row << ")";
}

ScreenPosition Cursor() {
  const host::CursorPosition cursor = host::ScreenCursor();
  return ScreenPosition{cursor.column + 1, cursor.row + 1};
}

}  // namespace test_platform
