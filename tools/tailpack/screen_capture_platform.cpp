// The front end that the host platform leaves open (keyboard, speaker, program exit and
// display), filled in for a captured run: keys from a script, silence, and an exit that
// returns to the caller instead of ending tailpack.
#include "tailpack/screen_capture_platform.h"

#include <algorithm>
#include <deque>

#include "install/driver.h"
#include "platform/host/host.h"
#include "platform/platform.h"

namespace tailpack {
namespace {

struct ProgramExit {
  int code;
};

std::deque<ScriptedKey> key_script;
std::vector<CapturedScreen> captured;

ScreenImage CurrentScreen() {
  ScreenImage image{};
  const auto* cells = reinterpret_cast<const std::uint8_t*>(ScreenMemory().address);
  std::copy_n(cells, image.size(), image.begin());
  return image;
}

bool Shows(const ScreenImage& screen, const std::string& text) {
  std::string characters;
  for (std::size_t cell = 0; cell < screen.size(); cell += 2) characters += static_cast<char>(screen[cell]);
  return characters.find(text) != std::string::npos;
}

}  // namespace

CaptureRun RunInstallerCapturing(const std::vector<ScriptedKey>& keys) {
  key_script.assign(keys.begin(), keys.end());
  captured.clear();
  CaptureRun run;
  try {
    ProgramMain();
  } catch (const ProgramExit& exit) {
    run.exit_code = exit.code;
  }
  run.screens = std::move(captured);
  run.keys_left = key_script.size();
  key_script.clear();
  return run;
}

}  // namespace tailpack

bool ReadKeyByte(uint8_t* key) {
  if (tailpack::key_script.empty()) return false;
  const tailpack::ScriptedKey next = tailpack::key_script.front();
  const tailpack::ScreenImage screen = tailpack::CurrentScreen();
  if (!next.expected.empty() && !tailpack::Shows(screen, next.expected)) return false;
  tailpack::key_script.pop_front();
  if (!next.screen.empty()) tailpack::captured.push_back({next.screen, screen});
  *key = next.key;
  return true;
}

bool BreakRequested() { return false; }
void ToneStart(uint16_t) {}
void ToneStop() {}
void WaitMilliseconds(uint16_t) {}

void ExitProgram(uint8_t code) {
  host::CloseAllFiles();
  throw tailpack::ProgramExit{code};
}

// No terminal to hand to a child or to refresh: the screen is only read.
void host::SuspendDisplay() {}
void host::ResumeDisplay() {}
void host::RefreshDisplay() {}
