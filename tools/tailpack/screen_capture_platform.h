// The installer's core run in-process over the host platform with a front end of our own:
// keys come from a script, and the screen is kept each time the installer waits for one,
// so that the pictures show exactly what the installer draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tailpack/screen_text.h"

namespace tailpack {

struct ScriptedKey {
  std::uint8_t key;
  std::string screen;    // the name to keep the screen under when this key is read, or ""
  std::string expected;  // text the screen must show when this key is read, or ""
};

struct CapturedScreen {
  std::string name;
  ScreenImage cells;
};

struct CaptureRun {
  int exit_code = 0;
  std::vector<CapturedScreen> screens;
  std::size_t keys_left = 0;
};

// Runs the installer's entry point on the drives and own path that the host platform has
// been given. Once the script is used up, or when a screen does not show what its key
// expects, a key read is a Ctrl-Break (exit code 255). The host platform's screen keeps
// what the run left on it.
CaptureRun RunInstallerCapturing(const std::vector<ScriptedKey>& keys);

}  // namespace tailpack
