// The terminal display of the cell store: code page 437 as Unicode, the
// sixteen text colours, eight backgrounds and blink.
#include "platform/host/terminal/display.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/host.h"

namespace terminal {
namespace {

enum class Palette { kSixteenColours, kEightColoursBold, kMonochrome };

using Clock = std::chrono::steady_clock;

// Long work shows its screen when it changed, at most this often.
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);
// Work between two key reads that lasts this long had a screen of its own,
// under which typed keys are not meant for the next screen.
constexpr auto kLongWork = std::chrono::milliseconds(250);

SCREEN* screen = nullptr;
bool suspended = false;
Palette palette = Palette::kMonochrome;

// What the terminal shows, to tell whether the cell store changed since.
std::array<host::Cell, host::kScreenRows * host::kScreenColumns> shown{};
host::CursorPosition shown_cursor{-1, -1};
Clock::time_point shown_at{};

// The window was too small at the last drawing; the next full one starts afresh.
bool asked_for_larger = false;

// The stretch of work since the last key read: its first and its latest service.
bool working = false;
Clock::time_point work_started{};
Clock::time_point work_seen{};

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

bool WindowTooSmall() { return LINES < host::kScreenRows || COLS < host::kScreenColumns; }

// One line in place of the screen while the window cannot hold it; the screen
// comes back whole when the window has grown.
void AskForLargerWindow() {
  asked_for_larger = true;
  werase(stdscr);
  const std::string request = "INSTALL needs 80x25; this window has " + std::to_string(COLS) + "x" +
                              std::to_string(LINES) + ".";
  mvwaddnstr(stdscr, 0, 0, request.c_str(), COLS);
  curs_set(0);
  wrefresh(stdscr);
}

void NoteWork(Clock::time_point now) {
  if (!working) work_started = now;
  working = true;
  work_seen = now;
}

}  // namespace

void RefuseTerminal(const std::string& reason) {
  std::fprintf(stderr,
               "INSTALL: %s, so the installer cannot show its screen; run it in a terminal such as "
               "xterm, or unattended as INSTALL /T n DRIVE DIR SRC.\n",
               reason.c_str());
  std::exit(1);
}

void StartDisplay() {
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

  // Curses is asked only about a terminal it knows, so that it prints nothing.
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') RefuseTerminal("TERM is not set");
  int known = 0;
  if (setupterm(type, STDOUT_FILENO, &known) != OK) {
    RefuseTerminal(std::string("the terminal type \"") + type + "\" is unknown here");
  }
  const bool places_cursor = tigetstr("cup") != nullptr && tigetstr("cup") != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!places_cursor) {
    RefuseTerminal(std::string("the terminal type \"") + type + "\" cannot place its cursor");
  }

  UseUtf8();
  screen = newterm(nullptr, stdout, stdin);
  if (!screen) RefuseTerminal(std::string("the terminal type \"") + type + "\" cannot be used");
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
}

bool DisplayActive() { return screen != nullptr; }

void RenderScreen() {
  if (!screen || suspended) return;
  shown_at = Clock::now();
  if (WindowTooSmall()) {
    AskForLargerWindow();
    shown_cursor = {-1, -1};
    return;
  }
  if (asked_for_larger) {
    asked_for_larger = false;
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (int row = 0; row < host::kScreenRows; ++row) {
    for (int column = 0; column < host::kScreenColumns; ++column) {
      const host::Cell cell = host::ScreenCell(column, row);
      shown[row * host::kScreenColumns + column] = cell;
      const wchar_t text[2] = {static_cast<wchar_t>(cp437::UnicodeFromCp437(cell.character)), 0};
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
  shown_cursor = cursor;
  const bool visible = cursor.row < host::kScreenRows && cursor.column < host::kScreenColumns;
  curs_set(visible ? 1 : 0);
  if (visible) wmove(stdscr, cursor.row, cursor.column);
  wrefresh(stdscr);
}

bool WindowUsable() { return screen == nullptr || !WindowTooSmall(); }

bool TakeLongWork() {
  const bool long_work = working && work_seen - work_started >= kLongWork;
  working = false;
  return long_work;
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
  terminal::NoteWork(terminal::Clock::now());
  terminal::TakeTerminal();
  terminal::RenderScreen();
}

void RefreshDisplay() {
  if (!terminal::screen || terminal::suspended) return;
  const auto now = terminal::Clock::now();
  terminal::NoteWork(now);
  if (now - terminal::shown_at < terminal::kRefreshInterval) return;
  bool changed = host::ScreenCursor().column != terminal::shown_cursor.column ||
                 host::ScreenCursor().row != terminal::shown_cursor.row;
  for (int row = 0; row < host::kScreenRows && !changed; ++row) {
    for (int column = 0; column < host::kScreenColumns && !changed; ++column) {
      const host::Cell cell = host::ScreenCell(column, row);
      const host::Cell was = terminal::shown[row * host::kScreenColumns + column];
      changed = cell.character != was.character || cell.attribute != was.attribute;
    }
  }
  if (changed) {
    terminal::RenderScreen();
  } else {
    terminal::shown_at = now;
  }
}

}  // namespace host
