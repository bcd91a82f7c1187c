// Signal handlers of the installer on a terminal.
#include "platform/host/terminal/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/host/host.h"
#include "platform/platform.h"

namespace terminal {
namespace {

volatile sig_atomic_t break_requested = 0;
struct termios first_modes {};
bool have_first_modes = false;

// A request to end reaches a running child too (the extractor then removes the
// file it was writing), so that the installer's break follows when it ends.
// The keyboard's interrupt is ignored while a child runs; the child has it.
void OnBreak(int signal_number) {
  break_requested = 1;
  if (const pid_t child = host::RunningChild(); child > 0) kill(child, signal_number);
}

void OnCrash(int signal_number) {
  if (have_first_modes) tcsetattr(STDIN_FILENO, TCSANOW, &first_modes);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  have_first_modes = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &first_modes) == 0;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) Handle(signal_number, OnBreak);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) {
    Handle(signal_number, OnCrash);
  }
}

bool BreakFlag() { return break_requested != 0; }

}  // namespace terminal

bool BreakRequested() { return terminal::BreakFlag(); }
