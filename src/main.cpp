// The installer on Linux: the host platform with the terminal, then the core.
#include "install/driver.h"
#include "platform/host/host.h"
#include "platform/host/terminal/terminal.h"

int main(int argc, char** argv) {
  host::StartHost(argc, argv);
  terminal::StartTerminal(argc, argv);
  ProgramMain();
}
