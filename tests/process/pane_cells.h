// A terminal pane as the installer's 80x25 cells: characters and PC colours read
// back from `tmux capture-pane -p -e -N`, whose SGR sequences carry the colours
// that the installer's curses display set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace process_test {

struct PaneCell {
  char32_t character = U' ';
  int foreground = 7;  // PC colour numbers 0-15
  int background = 0;  // 0-7
  bool blink = false;
};

class PaneScreen {
 public:
  PaneScreen(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // Positions count from (1, 1), the top-left cell.
  const PaneCell& At(int column, int row) const;
  PaneCell& At(int column, int row);
  // A row's text in UTF-8, without its trailing blanks.
  std::string Row(int row) const;
  // `length` cells from (column, row) in UTF-8, blanks kept.
  std::string Text(int column, int row, int length) const;
  // Every row, numbered, for failure messages.
  std::string Dump() const;

  int cursor_column = 0;  // from 1; 0 when unknown
  int cursor_row = 0;

 private:
  int columns_;
  int rows_;
  std::vector<PaneCell> cells_;
};

// The cells of a capture: one line per row, SGR sequences for the colours. The
// terminal's default colours stand for light grey on black.
PaneScreen ParsePane(std::string_view capture, int columns, int rows);

std::string Utf8(char32_t character);

}  // namespace process_test
