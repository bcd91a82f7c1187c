// The terminal display of the cell store, through ncursesw.
#ifndef TAILPACK_PLATFORM_HOST_TERMINAL_DISPLAY_H_
#define TAILPACK_PLATFORM_HOST_TERMINAL_DISPLAY_H_

namespace terminal {

// Takes the terminal over; false when it cannot be used. A terminal smaller
// than the screen ends the process with a message and code 1.
bool StartDisplay();
// True while the terminal is taken over (also while a child has it).
bool DisplayActive();
// Shows the cell store and the cursor, unless the display is suspended.
void RenderScreen();
// Shows the screen a last time and gives the terminal back, its cursor at the
// screen's cursor, where the shell then goes on as after a DOS program.
void StopDisplay();

}  // namespace terminal

#endif  // TAILPACK_PLATFORM_HOST_TERMINAL_DISPLAY_H_
