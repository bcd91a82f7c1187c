// The files of the KEYFEED test helper: the keys it types (character and scan
// code, as the BIOS delivers them) and the screens it dumps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos_test {

struct BiosKey {
  char character;
  uint8_t scan_code;
};

constexpr BiosKey kEnterKey{13, 0x1C}, kEscapeKey{27, 0x01}, kSpaceKey{' ', 0x39}, kYesKey{'y', 0x15};

// The key file: two bytes a key.
std::string KeyFile(const std::vector<BiosKey>& keys);

// One dump: before a key read ('K') or at a program end ('X'), with the exit
// code, the cursor and the 25 lines of 80 characters, each ended by "\n".
struct ScreenDump {
  char kind;
  int exit_code;
  int column, row;
  std::string text;
};

std::vector<ScreenDump> ReadScreenDumps(const std::string& dumps);

}  // namespace dos_test
