/*
 * Turns a terminal pane capture into a grid of PC text cells that tests and the picture tool can
 * query by position. ParsePane walks the capture once, keeping a Pen of the current SGR state.
 * Each printable UTF-8 character is painted into the next cell, each newline starts the next row,
 * and every other escape sequence is skipped. Terminal colour numbers are mapped to PC ones
 * through kPcColour, and bold brightens the foreground. PaneScreen stores the cells row by row and
 * reads them back as cells, UTF-8 text or a numbered dump.
 */
#include "pane_cells.h"

#include <stdexcept>

namespace process_test {
namespace {

// Terminal colour numbers run black, red, green, yellow, blue, magenta, cyan,
// white; the PC's run black, blue, green, cyan, red, magenta, brown, grey.
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Light grey on black, the PC default, which the terminal's default colours stand for; SGR 0, 39
// and 49 return to these.
constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;

// The SGR state in effect while a capture is parsed; ParsePane keeps one and ApplySgr changes it.
struct Pen {
  int foreground = kDefaultForeground;
  int background = kDefaultBackground;
  bool bold = false;
  bool blink = false;
  bool reverse = false;

  // Colours are resolved only when a cell is painted, so the order of bold, reverse and colour
  // codes within a capture does not matter.
  PaneCell Paint(char32_t character) const {
    int shown_foreground = foreground;
    int shown_background = background;
    // The display's eight-colour fallback shows the bright colours in bold.
    if (bold && shown_foreground < 8) shown_foreground += 8;
    // Reverse swaps after bold is applied, so a bold colour can become the background.
    if (reverse) std::swap(shown_foreground, shown_background);
    // The background is masked to 0-7, the range PaneCell gives for backgrounds, so a bright
    // colour that reverse moved there loses its bright bit.
    return PaneCell{character, shown_foreground, shown_background & 7, blink};
  }
};

// Maps a 256-colour index to a PC colour: 0-7 through the table, 8-15 as the bright form, for
// example 12 gives kPcColour[4] + 8 = 9.
int IndexedColour(int number) {
  if (number < 8) return kPcColour[number];
  if (number < 16) return kPcColour[number - 8] + 8;
  return kDefaultForeground;  // the installer uses none of the 256-colour cube
}

// Both ';' and ':' separate numbers, so 38;5;12 and 38:5:12 read alike. Characters other than
// digits and separators are ignored.
void ApplySgr(std::string_view parameters, Pen& pen) {
  std::vector<int> numbers;
  int number = 0;
  for (const char c : parameters) {
    if (c == ';' || c == ':') {
      numbers.push_back(number);
      number = 0;
    } else if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
    }
  }
  // The last number is always pushed, so empty parameters give {0}, a reset, as a bare ESC [ m
  // means.
  numbers.push_back(number);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    // Codes not listed here, such as underline or 24-bit colour, leave the pen unchanged.
    if (n == 0)
      pen = Pen{};
    else if (n == 1)
      pen.bold = true;
    else if (n == 5)
      pen.blink = true;
    else if (n == 7)
      pen.reverse = true;
    else if (n == 22)
      pen.bold = false;
    else if (n == 25)
      pen.blink = false;
    else if (n == 27)
      pen.reverse = false;
    else if (n >= 30 && n <= 37)
      pen.foreground = kPcColour[n - 30];
    else if (n == 39)
      pen.foreground = kDefaultForeground;
    else if (n >= 40 && n <= 47)
      pen.background = kPcColour[n - 40];
    else if (n == 49)
      pen.background = kDefaultBackground;
    else if (n >= 90 && n <= 97)
      pen.foreground = kPcColour[n - 90] + 8;
    else if (n >= 100 && n <= 107)
      pen.background = kPcColour[n - 100] + 8;
    else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      (n == 38 ? pen.foreground : pen.background) = IndexedColour(numbers[i + 2]);
      // Skips the 5 and the index, which are consumed here.
      i += 2;
    }
  }
}

// One UTF-8 character from `text` at `at`, which moves past it.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  // The lead byte's high bits give the count of continuation bytes that follow.
  const auto lead = static_cast<unsigned char>(text[at++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // Keeps the lead byte's payload bits: five for a two-byte form, four for three, three for four.
  // A stray continuation byte is returned as its own value.
  char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
  // Stops at the end of text, so a cut-off sequence yields the bits read so far instead of reading
  // past the end.
  for (; extra > 0 && at < text.size(); --extra)
    character = character << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return character;
}

}  // namespace

PaneScreen::PaneScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

const PaneCell& PaneScreen::At(int column, int row) const {
  // Positions are 1-based and checked against the grid; any cell outside it throws instead of
  // reading another row's cell.
  if (column < 1 || column > columns_ || row < 1 || row > rows_) throw std::out_of_range("no such cell");
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
}

PaneCell& PaneScreen::At(int column, int row) {
  // Forwards to the const overload so the bounds check lives in one place; the cast is sound
  // because *this is not const here.
  return const_cast<PaneCell&>(static_cast<const PaneScreen&>(*this).At(column, row));
}

std::string PaneScreen::Text(int column, int row, int length) const {
  std::string text;
  // A length that runs past the last column is cut at the right edge rather than throwing, but a
  // bad row still throws through At.
  for (int c = column; c < column + length && c <= columns_; ++c) text += Utf8(At(c, row).character);
  return text;
}

std::string PaneScreen::Row(int row) const {
  std::string text = Text(1, row, columns_);
  // An all-blank row gives npos, and npos + 1 wraps to 0, so the row comes back empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string PaneScreen::Dump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row) {
    const std::string number = std::to_string(row);
    // Right-aligns the row number in three characters, for example "  7|" for row 7.
    dump += std::string(3 - number.size(), ' ') + number + "|" + Row(row) + "\n";
  }
  // ParsePane never sets the cursor, so a parsed screen dumps (0, 0), the value for unknown.
  dump += "cursor at (" + std::to_string(cursor_column) + ", " + std::to_string(cursor_row) + ")\n";
  return dump;
}

PaneScreen ParsePane(std::string_view capture, int columns, int rows) {
  PaneScreen screen(columns, rows);
  Pen pen;
  int row = 1;
  int column = 1;
  for (std::size_t at = 0; at < capture.size() && row <= rows;) {
    if (capture[at] == '\x1b' && at + 1 < capture.size() && capture[at + 1] == '[') {
      // Only these letters end a sequence here; everything between ESC [ and the first of them is
      // skipped.
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfhlmnsu", at + 2);
      // An unfinished sequence ends the parse, and the screen is returned as filled so far.
      if (end == std::string_view::npos) break;
      // Only SGR (final m) changes the pen; cursor moves and erases are ignored, since the capture
      // gives one line per row.
      if (capture[end] == 'm') ApplySgr(capture.substr(at + 2, end - at - 2), pen);
      at = end + 1;
    } else if (capture[at] == '\n') {
      ++row;
      column = 1;
      ++at;
    } else {
      const char32_t character = DecodeUtf8(capture, at);
      // Characters past the last column are dropped, but the column still advances so the rest of
      // the line stays dropped too.
      if (column <= columns) screen.At(column, row) = pen.Paint(character);
      ++column;
    }
  }
  return screen;
}

std::string Utf8(char32_t character) {
  std::string text;
  // Standard UTF-8 encoding in one to four bytes, chosen by the code point's size; for example
  // U+00E9 gives 0xC3 0xA9.
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | character >> 6);
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | character >> 12);
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | character >> 18);
    text += static_cast<char>(0x80 | (character >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
  return text;
}

}  // namespace process_test
