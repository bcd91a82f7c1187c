// Key input: decoded terminal keys, or the raw bytes of standard input when
// there is no terminal.
#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/terminal/display.h"
#include "platform/host/terminal/key_decoding.h"
#include "platform/host/terminal/signals.h"
#include "platform/platform.h"

namespace terminal {
namespace {

// The scan code of an extended key, delivered by the read after its 0.
int pending_scan_code = -1;

// Waits for the next key, without spinning: when curses has nothing, poll the
// input. Input that stays readable while curses finds nothing in it is at its
// end. False on a break or at the end of input. Keys typed during long work
// were typed at a screen that showed the work, not at this one: they are
// dropped. So are keys typed while the window is too small to show the screen.
bool ReadTerminalKey(DosKey* key) {
  if (TakeLongWork()) flushinp();
  RenderScreen();
  int empty_reads = 0;
  for (;;) {
    if (BreakFlag()) return false;
    wint_t code;
    const int kind = wget_wch(stdscr, &code);
    if (kind == KEY_CODE_YES && code == KEY_RESIZE) {
      RenderScreen();
      continue;
    }
    if (kind != ERR) {
      empty_reads = 0;
      *key = DecodeKey(kind == KEY_CODE_YES, code);
      if (key->count > 0 && WindowUsable()) return true;
      continue;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) ||
        ++empty_reads > 16) {
      return false;
    }
  }
}

bool ReadRawByte(uint8_t* byte) {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, byte, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR && !BreakFlag()) continue;
    return false;
  }
}

}  // namespace
}  // namespace terminal

bool ReadKeyByte(uint8_t* key) {
  if (terminal::BreakFlag()) return false;
  if (terminal::pending_scan_code >= 0) {
    *key = static_cast<uint8_t>(terminal::pending_scan_code);
    terminal::pending_scan_code = -1;
    return true;
  }
  if (!terminal::DisplayActive()) return terminal::ReadRawByte(key);
  terminal::DosKey decoded;
  if (!terminal::ReadTerminalKey(&decoded)) return false;
  if (decoded.count == 2) terminal::pending_scan_code = decoded.bytes[1];
  *key = decoded.bytes[0];
  return true;
}
