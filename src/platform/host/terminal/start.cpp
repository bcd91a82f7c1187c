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
  // Test mode reads no keys and shows nothing: it runs unattended.
  const bool test_mode = argc > 1 && std::string_view(argv[1]) == "/T";
  if (test_mode || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  if (StartDisplay()) std::atexit(StopDisplay);
}

}  // namespace terminal
