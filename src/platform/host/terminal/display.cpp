// The terminal display of the cell store: code page 437 as Unicode, the
// sixteen text colours, eight backgrounds and blink.
#include "platform/host/terminal/display.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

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
  palette = Palette::kMonochrome;
  if (!has_colors() || start_color() == ERR) return;
  // Pair 0 is black on black, so that every pair is bg * count + fg.
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 8 * 16) {
    palette = Palette::kSixteenColours;
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        if (background == 0 && foreground == 0) continue;
        const short colour = static_cast<short>(kCursesColour[foreground & 7] +
                                                (foreground & 8 ? 8 : 0));
        init_pair(static_cast<short>(background * 16 + foreground), colour,
                  kCursesColour[background]);
      }
    }
  } else if (COLOR_PAIRS >= 8 * 8) {
    palette = Palette::kEightColoursBold;
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 8; ++foreground) {
        if (background == 0 && foreground == 0) continue;
        init_pair(static_cast<short>(background * 8 + foreground), kCursesColour[foreground],
                  kCursesColour[background]);
      }
    }
  }
}

void Style(uint8_t attribute, attr_t* attributes, short* pair) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  *attributes = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  *pair = 0;
  switch (palette) {
    case Palette::kSixteenColours:
      *pair = static_cast<short>(background * 16 + foreground);
      break;
    case Palette::kEightColoursBold:
      *pair = static_cast<short>(background * 8 + (foreground & 7));
      if (foreground & 8) *attributes |= A_BOLD;
      break;
    case Palette::kMonochrome:
      if (background != 0) *attributes |= A_REVERSE;
      if (foreground & 8) *attributes |= A_BOLD;
      break;
  }
}

// Gives the terminal back as the shell had it, without endwin: endwin and
// the refresh after it would switch to the alternate screen and back. The
// text stays, the cursor stands at the screen's cursor, and the colours are
// the terminal's own again.
void ReleaseTerminal() {
  if (exit_attribute_mode) putp(exit_attribute_mode);
  if (orig_pair) putp(orig_pair);
  std::fflush(stdout);
  curs_set(1);
  def_prog_mode();
  reset_shell_mode();
}

// Takes the terminal back from the shell or a child. Curses still believes in
// the colours it set last, so they are set afresh before everything is drawn
// again.
void TakeTerminal() {
  reset_prog_mode();
  vidattr(A_BOLD);
  vidattr(A_NORMAL);
  std::fflush(stdout);
  clearok(curscr, TRUE);
}

}  // namespace

bool StartDisplay() {
  // Measured before curses starts, which switches screens at once.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
      (size.ws_row < host::kScreenRows || size.ws_col < host::kScreenColumns)) {
    std::fprintf(stderr,
                 "INSTALL needs a terminal of at least %d columns and %d rows; this one has "
                 "%d columns and %d rows.\n",
                 host::kScreenColumns, host::kScreenRows, size.ws_col, size.ws_row);
    std::exit(1);
  }

  UseUtf8();
  screen = newterm(nullptr, stdout, stdin);
  if (!screen) return false;
  // A terminal that cannot place its cursor cannot show a screen.
  if (!cursor_address) {
    reset_shell_mode();
    delscreen(screen);
    screen = nullptr;
    return false;
  }
  // Stay on the terminal's normal screen, as a PC has only one: a child's
  // output then runs on below the installer's text, and the last screen stays
  // when the installer has ended. Curses has switched to the alternate screen
  // by its first refresh; switch back right after it.
  wrefresh(stdscr);
  if (exit_ca_mode) putp(exit_ca_mode);
  std::fflush(stdout);
  clearok(curscr, TRUE);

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
    ReleaseTerminal();
  }
  screen = nullptr;
  suspended = false;
}

}  // namespace terminal

namespace host {

void SuspendDisplay() {
  if (!terminal::screen || terminal::suspended) return;
  terminal::RenderScreen();
  terminal::ReleaseTerminal();
  terminal::suspended = true;
}

void ResumeDisplay() {
  if (!terminal::screen || !terminal::suspended) return;
  terminal::suspended = false;
  terminal::TakeTerminal();
  terminal::RenderScreen();
}

}  // namespace host
