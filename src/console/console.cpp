#include "console/console.h"

#include "install/state.h"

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

void DrawBackdrop() {
  SetBackgroundColour(kBlack);
  ClearScreen();
  if (g_state.has_backdrop) ShowScreenImage(g_state.backdrop);
  SetTextColour(kWhite);
  CursorTo(1, 15);
}

void Beep(int16_t kind) {
  if (!g_state.test_mode) {
    switch (kind) {
      case 1:
        Play(kStartTones, 3);
        break;
      case 2:
        Play(kKeyTones, 1);
        break;
      case 3:
        Play(kAlarmTones, 2);
        break;
    }
  }
  ToneStop();
}

void GetKey() {
  if (g_state.test_mode) {
    g_state.last_key = ' ';
    return;
  }
  uint8_t key = ReadKey();
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 32);
  g_state.last_key = key;
}

bool AskYesNo(bool default_answer) {
  if (g_state.test_mode) return default_answer;
  SetTextColour(kWhite);
  do {
    GetKey();
  } while (g_state.last_key != 'Y' && g_state.last_key != 'N' && g_state.last_key != 27);
  if (g_state.last_key == 'Y') {
    WriteText("Yes");
    WriteLineEnd();
    return true;
  }
  WriteText("No");
  return false;
}
