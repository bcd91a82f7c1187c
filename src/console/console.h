// The console kit: the backdrop, the three beeps, key input and yes/no
// questions, all obeying test mode (no sound, no waiting, no questions).
#ifndef TAILPACK_CONSOLE_CONSOLE_H_
#define TAILPACK_CONSOLE_CONSOLE_H_

#include <stdint.h>

#include "console/text_screen.h"
#include "platform/platform.h"

// What the console obeys, handed to it by the program that uses it.
struct ConsoleSettings {
  bool test_mode;     // no sound, no waiting, no questions
  bool has_backdrop;  // the backdrop block holds a screen image to show
  FarBlock backdrop;
};

extern ConsoleSettings g_console_settings;

// Clears the screen, shows the backdrop if one is loaded, and leaves white on
// black with the cursor at (1, 15).
void DrawBackdrop();

enum : int16_t {
  kStartBeep = 1,  // start-up and a confirmed field
  kKeyBeep = 2,    // a key taken
  kAlarmBeep = 3,  // damaged data
};

// Plays one of the beeps; any other kind only silences the speaker.
void Beep(int16_t kind);

// Reads one key, letters upper-cased; a blank in test mode.
uint8_t GetKey();

// Asks for Y, N or escape behind a question already written; returns the
// default at once in test mode.
bool AskYesNo(bool default_answer);

#endif  // TAILPACK_CONSOLE_CONSOLE_H_
