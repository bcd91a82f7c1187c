/*
 * Builds the key file that KEYFEED types from and splits the screen dumps it writes into records,
 * keeping each cell's character and dropping its attribute.
 */
#include "keyfeed_files.h"

namespace dos_test {

std::string KeyFile(const std::vector<BiosKey>& keys) {
  std::string bytes;
  for (const BiosKey& key : keys) bytes += std::string{key.character, static_cast<char>(key.scan_code)};
  return bytes;
}

std::vector<ScreenDump> ReadScreenDumps(const std::string& dumps) {
  constexpr int kColumns = 80, kRows = 25;
  // Four header bytes (kind, exit code, column, row) plus 80 × 25 two-byte cells: 4004 bytes a
  // record.
  constexpr std::size_t kRecord = 4 + kColumns * kRows * 2;
  std::vector<ScreenDump> screens;
  // A trailing piece shorter than a whole record is ignored.
  for (std::size_t at = 0; at + kRecord <= dumps.size(); at += kRecord) {
    ScreenDump screen{dumps[at], static_cast<unsigned char>(dumps[at + 1]), static_cast<unsigned char>(dumps[at + 2]),
                      static_cast<unsigned char>(dumps[at + 3]), {}};
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column)
        screen.text += dumps[at + 4 + static_cast<std::size_t>(row * kColumns + column) * 2];
      screen.text += '\n';
    }
    screens.push_back(screen);
  }
  return screens;
}

}  // namespace dos_test
