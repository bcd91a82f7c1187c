// An interactive run of the DOS installer under DOSBox, its keys fed by the
// resident KEYFEED.EXE, compared screen by screen with the host build: before
// every key the DOS screen must be the one the host installer shows when its
// input ends right there (it then writes "^C" and a line end, as DOS does at
// Ctrl-Break, so the same is added to the DOS screen), and the last screens
// must be equal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dosbox_test.h"
#include "keyfeed_files.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

// Choose the product, take drive C and the offered directory, agree to create
// it, leave the success screen, then leave through EXIT.
const std::vector<BiosKey> kKeys = {kEnterKey, kEnterKey, kEnterKey, kYesKey,
                                    kSpaceKey, kEscapeKey, kEscapeKey};

const std::string kInfo = "TDS\r\nSample Game\r\n1.0\r\n1000\r\nGAME\r\nGAME\r\nREADME\r\n0\r\n0\r\n";

constexpr int kColumns = 80, kRows = 25;

std::string Backdrop() {
  std::string image;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      image += (row + column) % 7 == 0 ? '#' : '.';
      image += '\x17';
    }
  return image;
}

// The screen after the console has written "^C", 13 and 10 at the cursor.
std::string WithBreakWritten(const ScreenDump& screen) {
  std::vector<std::string> lines;
  for (int row = 0; row < kRows; ++row) lines.push_back(screen.text.substr(row * (kColumns + 1), kColumns));
  int column = screen.column, row = screen.row;
  auto next_row = [&] {
    if (row + 1 < kRows) {
      ++row;
    } else {
      lines.erase(lines.begin());
      lines.push_back(std::string(kColumns, ' '));
    }
  };
  for (char c : std::string("^C")) {
    lines[row][column] = c;
    if (++column == kColumns) {
      column = 0;
      next_row();
    }
  }
  next_row();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class InteractiveInDosBox : public DosBoxTest {
 protected:
  // The host installer, packed like the DOS one but with a shell script as
  // its extractor, run in a fresh directory (drive C:) with the given bytes as
  // its keyboard. Returns its last screen.
  std::string HostScreen(const std::string& keys, int run) {
    const fs::path directory = Drive().Scratch("host");
    if (!fs::exists(directory / "INSTALL")) {
      WriteHostFile(directory / "INSTALL.BIN", Backdrop());
      WriteHostFile(directory / "GAME.X00", kInfo);
      WriteHostFile(directory / "GAME.Z01", "#!/bin/sh\nexit 0\n");
      const std::string pack = "cd '" + directory.string() + "' && '" TAILPACK_PROGRAM "' pack -s '" HOST_INSTALLER
                               "' -o INSTALL INSTALL.BIN GAME.X00 GAME.Z01 >/dev/null";
      EXPECT_EQ(std::system(pack.c_str()), 0);
    }
    const fs::path drive_c = directory / ("C" + std::to_string(run));
    fs::create_directories(drive_c);
    const fs::path keys_file = directory / "keys", screen_file = directory / "screen";
    WriteHostFile(keys_file, keys);
    fs::remove(screen_file);
    const std::string command = "cd '" + drive_c.string() + "' && TAILPACK_SCREEN_DUMP='" + screen_file.string() +
                                "' timeout 30 ../INSTALL <'" + keys_file.string() + "' >/dev/null 2>&1";
    std::system(command.c_str());
    return ReadHostFile(screen_file);
  }
};

TEST_F(InteractiveInDosBox, ScreensMatchTheHostBuildKeyByKey) {
  ASSERT_TRUE(PackInstaller(
      Drive(), {{"INSTALL.BIN", Backdrop()}, {"GAME.X00", kInfo}, {"GAME.Z01", ReadHostFile(DosProgram("PROBE.EXE"))}}));
  WriteHostFile(Drive().Path("KEYS.BIN"), KeyFile(kKeys));
  fs::copy_file(DosProgram("KEYFEED.EXE"), Drive().Path("KEYFEED.EXE"));
  ASSERT_TRUE(Drive().Run("@echo off\nKEYFEED KEYS.BIN C:\\SCREENS.BIN\n" + RecordExitCode("INSTALL", "C:\\CODE.TXT")));
  EXPECT_EQ(Drive().ExitCode("CODE.TXT"), 0);
  EXPECT_TRUE(fs::exists(Drive().Path("GAME/CHILD.TXT"))) << "the extractor ran in the target directory";

  std::vector<ScreenDump> before_keys;
  for (const ScreenDump& screen : ReadScreenDumps(ReadHostFile(Drive().Path("SCREENS.BIN"))))
    if (screen.kind == 'K') before_keys.push_back(screen);
  ASSERT_EQ(before_keys.size(), kKeys.size());
  std::string typed;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    EXPECT_EQ(WithBreakWritten(before_keys[i]), HostScreen(typed, static_cast<int>(i))) << "before key " << i + 1;
    typed += kKeys[i].character;
  }
  const ScreenDump last = ReadScreenDumps(ReadHostFile(Drive().Path("SCREENS.BIN"))).back();
  EXPECT_EQ(last.kind, 'X');
  EXPECT_EQ(last.text, HostScreen(typed, static_cast<int>(kKeys.size())));
}

}  // namespace
}  // namespace dos_test
