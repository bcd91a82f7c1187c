// The real-terminal front end of the host platform: keyboard, display,
// speaker and program exit for the installer itself.
#ifndef TAILPACK_PLATFORM_HOST_TERMINAL_TERMINAL_H_
#define TAILPACK_PLATFORM_HOST_TERMINAL_TERMINAL_H_

namespace terminal {

// Watches for break signals and, when standard input and output are a
// terminal and the first argument is not "/T", takes the terminal over to show
// the screen. A terminal smaller than 80x25 ends the process with code 1.
// Without a terminal the screen stays in memory and keys are the bytes of
// standard input. Call after host::StartHost.
void StartTerminal(int argc, char** argv);

}  // namespace terminal

#endif  // TAILPACK_PLATFORM_HOST_TERMINAL_TERMINAL_H_
