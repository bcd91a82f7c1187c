// The end of the program: the last screen, the terminal given back, the
// screen dump for process tests, files closed. A break leaves no file cut
// short behind.
#include <cstdlib>

#include "platform/host/host.h"
#include "platform/host/terminal/display.h"
#include "platform/platform.h"

void ExitProgram(uint8_t code) {
  terminal::StopDisplay();
  if (const char* dump = std::getenv("TAILPACK_SCREEN_DUMP"); dump && *dump) {
    host::WriteScreenDump(dump);
  }
  if (BreakRequested()) host::RemoveUnfinishedFiles();
  host::CloseAllFiles();
  std::exit(code);
}
