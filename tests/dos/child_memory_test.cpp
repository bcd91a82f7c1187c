// The memory the DOS installer leaves to the programs it runs, under DOSBox:
// the copy buffer goes back to DOS while a child runs, and a child that stays
// resident in that memory stops the next installation, not the installer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox_test.h"
#include "keyfeed_files.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

const std::string kInfo = "TDS\r\nSample Game\r\n1.0\r\n1000\r\nGAME\r\nGAME\r\nREADME\r\n0\r\n0\r\n";

using ChildMemoryInDosBox = DosBoxTest;

// Row n (from 1) of a dumped screen, without the blanks at its end.
std::string Row(const std::string& screen, int row) {
  std::string text = screen.substr(static_cast<std::size_t>(row - 1) * 81, 80);
  return text.erase(text.find_last_not_of(' ') + 1);
}

TEST_F(ChildMemoryInDosBox, ResidentExtractorStopsTheNextInstallationOnly) {
  // The extractor is PROBE.EXE, which leaves a resident program holding all
  // free memory behind while C:\STAY.TXT exists.
  std::string blank_backdrop;
  for (int cell = 0; cell < 2000; ++cell) blank_backdrop += " \x07";
  ASSERT_TRUE(PackInstaller(Drive(), {{"INSTALL.BIN", blank_backdrop},
                                      {"GAME.X00", kInfo},
                                      {"GAME.Z01", ReadHostFile(DosProgram("PROBE.EXE"))}}));
  WriteHostFile(Drive().Path("STAY.TXT"), "");
  // Install into C:\GAME and leave the success screen; install again: the
  // error's key, the abort screen's key; then leave through EXIT.
  const std::vector<BiosKey> keys = {kEnterKey, kEnterKey, kEnterKey, kYesKey,   kSpaceKey,  kEnterKey,
                                     kEnterKey, kEnterKey, kSpaceKey, kSpaceKey, kEscapeKey, kEscapeKey};
  WriteHostFile(Drive().Path("KEYS.BIN"), KeyFile(keys));
  fs::copy_file(DosProgram("KEYFEED.EXE"), Drive().Path("KEYFEED.EXE"));
  ASSERT_TRUE(Drive().Run("@echo off\nKEYFEED KEYS.BIN C:\\SCREENS.BIN\n" + RecordExitCode("INSTALL", "C:\\CODE.TXT")));

  EXPECT_EQ(Drive().ExitCode("CODE.TXT"), 0);
  EXPECT_TRUE(fs::exists(Drive().Path("GAME/CHILD.TXT"))) << "the first installation ran its extractor";
  EXPECT_FALSE(fs::exists(Drive().Path("GAME/SFX.EXE")));
  const std::vector<ScreenDump> screens = ReadScreenDumps(ReadHostFile(Drive().Path("SCREENS.BIN")));
  std::vector<ScreenDump> before_keys;
  for (const ScreenDump& screen : screens)
    if (screen.kind == 'K') before_keys.push_back(screen);
  ASSERT_EQ(before_keys.size(), keys.size());
  // Before the ninth key: the message over the backdrop, rows 19 and 20.
  const std::string& message = before_keys[8].text;
  EXPECT_EQ(Row(message, 19), "         Not enough memory to install these files: a program that ran");
  EXPECT_EQ(Row(message, 20), "         stayed in memory.  Restart the computer and try again.");
  EXPECT_NE(before_keys[9].text.find(" Installation aborted."), std::string::npos);
  EXPECT_EQ(screens.back().kind, 'X');
  EXPECT_EQ(Row(screens.back().text, 2), "Thank you.");
}

}  // namespace
}  // namespace dos_test
