// Start-up of the terminal front end.
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/host/terminal/display.h"
#include "platform/host/terminal/signals.h"
#include "platform/host/terminal/terminal.h"

namespace terminal {

void StartTerminal(int argc, char** argv) {
  InstallSignalHandlers();
  // Test mode reads no keys and shows nothing: it runs unattended. Keys that
  // come from a pipe or a file are a script's, which needs no screen.
  const bool test_mode = argc > 1 && std::string_view(argv[1]) == "/T";
  if (test_mode || !isatty(STDIN_FILENO)) return;
  // Someone types at a terminal but would see nothing.
  if (!isatty(STDOUT_FILENO)) RefuseTerminal("standard output is not a terminal");
  StartDisplay();
  std::atexit(StopDisplay);
}

}  // namespace terminal
