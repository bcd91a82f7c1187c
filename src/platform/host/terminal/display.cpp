// The terminal display of the cell store: code page 437 as Unicode, the
// sixteen text colours, eight backgrounds and blink.
#include "platform/host/terminal/display.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"

namespace terminal {
namespace {

enum class Palette { kSixteenColours, kEightColoursBold, kMonochrome };

SCREEN* screen = nullptr;
bool suspended = false;
Palette palette = Palette::kMonochrome;

// The PC's colour numbers in curses' order.
constexpr std::array<short, 8> kCursesColour = {
    COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
    COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

void UseUtf8() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void ChoosePalette() {
  if (!has_colors() || start_color() == ERR) {
    palette = Palette::kMonochrome;
    return;
  }
  if (COLORS >= 16 && COLOR_PAIRS > 8 * 16) {
    palette = Palette::kSixteenColours;
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const short colour = static_cast<short>(kCursesColour[foreground & 7] +
                                                (foreground & 8 ? 8 : 0));
        init_pair(static_cast<short>(1 + background * 16 + foreground), colour,
                  kCursesColour[background]);
      }
    }
  } else if (COLOR_PAIRS > 8 * 8) {
    palette = Palette::kEightColoursBold;
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 8; ++foreground) {
        init_pair(static_cast<short>(1 + background * 8 + foreground),
                  kCursesColour[foreground], kCursesColour[background]);
      }
    }
  } else {
    palette = Palette::kMonochrome;
  }
}

void Style(uint8_t attribute, attr_t* attributes, short* pair) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  *attributes = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  *pair = 0;
  switch (palette) {
    case Palette::kSixteenColours:
      *pair = static_cast<short>(1 + background * 16 + foreground);
      break;
    case Palette::kEightColoursBold:
      *pair = static_cast<short>(1 + background * 8 + (foreground & 7));
      if (foreground & 8) *attributes |= A_BOLD;
      break;
    case Palette::kMonochrome:
      if (background != 0) *attributes |= A_REVERSE;
      if (foreground & 8) *attributes |= A_BOLD;
      break;
  }
}

// Moves the terminal's own cursor once curses has let go of it.
void PlaceTerminalCursor() {
  const host::CursorPosition cursor = host::ScreenCursor();
  if (cursor_address && cursor.row < host::kScreenRows && cursor.column < host::kScreenColumns) {
    putp(tiparm(cursor_address, cursor.row, cursor.column));
  }
  std::fflush(stdout);
}

}  // namespace

bool StartDisplay() {
  UseUtf8();
  screen = newterm(nullptr, stdout, stdin);
  if (!screen) return false;
  // Stay on the terminal's normal screen, as a PC has only one: a child's
  // output then runs on below the installer's text, and the last screen stays
  // when the installer has ended.
  if (exit_ca_mode) putp(exit_ca_mode);
  enter_ca_mode = nullptr;
  exit_ca_mode = nullptr;
  clearok(curscr, TRUE);

  int height, width;
  getmaxyx(stdscr, height, width);
  if (height < host::kScreenRows || width < host::kScreenColumns) {
    endwin();
    delscreen(screen);
    screen = nullptr;
    std::fprintf(stderr,
                 "INSTALL needs a terminal of at least %d columns and %d rows; this one has "
                 "%d columns and %d rows.\n",
                 host::kScreenColumns, host::kScreenRows, width, height);
    std::exit(1);
  }

  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  ChoosePalette();
  return true;
}

bool DisplayActive() { return screen != nullptr; }

void RenderScreen() {
  if (!screen || suspended) return;
  for (int row = 0; row < host::kScreenRows; ++row) {
    for (int column = 0; column < host::kScreenColumns; ++column) {
      const host::Cell cell = host::ScreenCell(column, row);
      const wchar_t text[2] = {static_cast<wchar_t>(host::UnicodeFromCp437(cell.character)), 0};
      attr_t attributes;
      short pair;
      Style(cell.attribute, &attributes, &pair);
      cchar_t shown;
      setcchar(&shown, text, attributes, pair, nullptr);
      // The bottom right cell reports that the cursor cannot move on; it is
      // drawn all the same.
      mvwadd_wch(stdscr, row, column, &shown);
    }
  }
  const host::CursorPosition cursor = host::ScreenCursor();
  const bool visible = cursor.row < host::kScreenRows && cursor.column < host::kScreenColumns;
  curs_set(visible ? 1 : 0);
  if (visible) wmove(stdscr, cursor.row, cursor.column);
  wrefresh(stdscr);
}

void StopDisplay() {
  if (!screen) return;
  if (!suspended) {
    RenderScreen();
    endwin();
  }
  PlaceTerminalCursor();
  screen = nullptr;
  suspended = false;
}

}  // namespace terminal

namespace host {

void SuspendDisplay() {
  if (!terminal::screen || terminal::suspended) return;
  terminal::RenderScreen();
  endwin();
  terminal::PlaceTerminalCursor();
  terminal::suspended = true;
}

void ResumeDisplay() {
  if (!terminal::screen || !terminal::suspended) return;
  terminal::suspended = false;
  // The child has written over the terminal: draw every cell again.
  clearok(curscr, TRUE);
  terminal::RenderScreen();
}

}  // namespace host
