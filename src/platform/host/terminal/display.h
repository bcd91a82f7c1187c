// The terminal display of the cell store, through ncursesw.
#ifndef TAILPACK_PLATFORM_HOST_TERMINAL_DISPLAY_H_
#define TAILPACK_PLATFORM_HOST_TERMINAL_DISPLAY_H_

#include <string>

namespace terminal {

// Ends the process with code 1 after one line on standard error: the reason
// the installer cannot show its screen, and how to run it all the same.
[[noreturn]] void RefuseTerminal(const std::string& reason);
// Takes the terminal over. A terminal smaller than the screen, one that
// cannot place its cursor and an unknown or missing TERM end the process
// with a message and code 1.
void StartDisplay();
// True while the terminal is taken over (also while a child has it).
bool DisplayActive();
// Shows the cell store and the cursor, unless the display is suspended; in a
// window smaller than the screen, one line that asks for a larger one.
void RenderScreen();
// False while the window is too small to show the screen.
bool WindowUsable();
// True when the core worked (services without a key read between them) for
// a noticeable time since the last call; starts a new stretch.
bool TakeLongWork();
// Shows the screen a last time and gives the terminal back, its cursor at the
// screen's cursor, where the shell then goes on as after a DOS program.
void StopDisplay();

}  // namespace terminal

#endif  // TAILPACK_PLATFORM_HOST_TERMINAL_DISPLAY_H_
