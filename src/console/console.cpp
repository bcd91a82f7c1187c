/*
 * Plays the three beeps, draws the backdrop and reads keys and yes/no answers, each following
 * g_console_settings, which the program using the console fills before calling them. In test mode
 * nothing sounds, GetKey gives a blank and AskYesNo returns its default without drawing.
 */
#include "console/console.h"

namespace {

struct Tone {
  uint16_t hertz;
  uint16_t milliseconds;
};

const Tone kStartTones[] = {{1000, 50}, {2000, 50}, {4000, 30}};
const Tone kKeyTones[] = {{100, 8}};
const Tone kAlarmTones[] = {{400, 100}, {200, 200}};

void Play(const Tone* tones, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    ToneStart(tones[i].hertz);
    WaitMilliseconds(tones[i].milliseconds);
  }
}

}  // namespace

ConsoleSettings g_console_settings;

void DrawBackdrop() {
  SetBackgroundColour(kBlack);
  ClearScreen();
  if (g_console_settings.has_backdrop) ShowScreenImage(g_console_settings.backdrop);
  SetTextColour(kWhite);
  CursorTo(1, 15);
}

void Beep(int16_t kind) {
  if (!g_console_settings.test_mode) {
    switch (kind) {
      case kStartBeep:
        Play(kStartTones, 3);
        break;
      case kKeyBeep:
        Play(kKeyTones, 1);
        break;
      case kAlarmBeep:
        Play(kAlarmTones, 2);
        break;
    }
  }
  // Runs for every kind and in test mode too, so the speaker is silent after any call.
  ToneStop();
}

uint8_t GetKey() {
  if (g_console_settings.test_mode) return ' ';
  uint8_t key = ReadKey();
  // Subtracting 32 upper-cases a letter, e.g. 'y' (121) becomes 'Y' (89), so callers compare
  // capitals only.
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 32);
  return key;
}

bool AskYesNo(bool default_answer) {
  if (g_console_settings.test_mode) return default_answer;
  SetTextColour(kWhite);
  uint8_t key;
  do {
    key = GetKey();
  } while (key != 'Y' && key != 'N' && key != 27);
  if (key == 'Y') {
    WriteText("Yes");
    WriteLineEnd();
    return true;
  }
  // Escape ends up here too and answers no; unlike yes, no line end follows.
  WriteText("No");
  return false;
}
