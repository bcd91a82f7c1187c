// Signals: the break request, and a terminal put back on a fatal signal.
#ifndef TAILPACK_PLATFORM_HOST_TERMINAL_SIGNALS_H_
#define TAILPACK_PLATFORM_HOST_TERMINAL_SIGNALS_H_

namespace terminal {

// SIGINT, SIGTERM and SIGHUP request a break (they interrupt a waiting key
// read, and are handed on to a running child); a crash gives the terminal its
// first modes back before it ends the process. The handlers restart no system
// call.
void InstallSignalHandlers();
bool BreakFlag();

}  // namespace terminal

#endif  // TAILPACK_PLATFORM_HOST_TERMINAL_SIGNALS_H_
