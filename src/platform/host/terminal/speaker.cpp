// The speaker on a terminal: no sound, but the same pauses, so that screens
// stand as long as they would on a PC.
#include <chrono>
#include <thread>

#include "platform/host/terminal/display.h"
#include "platform/platform.h"

// A terminal has no speaker whose pitch could be set; the tones stay silent.
void ToneStart(uint16_t) {}
void ToneStop() {}

void WaitMilliseconds(uint16_t milliseconds) {
  terminal::RenderScreen();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
