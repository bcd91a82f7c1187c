// The real-terminal front end of the host platform: keyboard, display,
// speaker and program exit for the installer itself.
#ifndef TAILPACK_PLATFORM_HOST_TERMINAL_TERMINAL_H_
#define TAILPACK_PLATFORM_HOST_TERMINAL_TERMINAL_H_

namespace terminal {

// Watches for break signals and, when standard input is a terminal and the
// first argument is not "/T", takes the terminal over to show the screen.
// When that terminal cannot show it (standard output elsewhere, smaller than
// 80x25, no cursor addressing, TERM unknown or unset), the process ends with
// a message and code 1. When standard input is no terminal, the screen stays
// in memory and keys are its bytes. Call after host::StartHost.
void StartTerminal(int argc, char** argv);

}  // namespace terminal

#endif  // TAILPACK_PLATFORM_HOST_TERMINAL_TERMINAL_H_
