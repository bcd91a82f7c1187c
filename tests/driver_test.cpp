// Whole runs of the installer: start-up, test mode's error log, the notice
// screen and the end.
#include "install/driver.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "install/state.h"
#include "support/installer_fixture.h"
#include "support/error_log.h"

namespace test_platform {
namespace {

using DriverTest = InstallerTest;

std::string Log(int choice, std::string_view line1, std::string_view line2) {
  return ErrorLogText(choice, line1, line2);
}

TEST_F(DriverTest, DamagedInstallerInTestModeLogsWithChoiceOne) {
  WriteInstallerBytes(tailpack::Bytes(3000, 'x'));
  EXPECT_EQ(Run("/T 4 C GAME A:\\"), 1);
  EXPECT_EQ(ErrorLog(), Log(1, "Sorry,  A:\\INSTALL.EXE been damaged.  You will",
                            "need to obtain a replacement copy."));
  EXPECT_EQ(RowText(19), "         Sorry,  A:\\INSTALL.EXE been damaged.  You will");
}

TEST_F(DriverTest, MissingBackdropInTestModeLogsTheGivenChoice) {
  WriteInstaller({MakeMember("GAME.X00", InfoText("Game"))});
  EXPECT_EQ(Run("/T 3 C GAME A:\\"), 1);
  EXPECT_EQ(ErrorLog(), Log(3, "Sorry, file INSTALL.BIN has been damaged.  You will need to obtain",
                            "a replacement copy."));
}

TEST_F(DriverTest, SourceDirectoryOfTestModeIsTakenAsGiven) {
  WriteInstaller({Backdrop()});
  std::filesystem::create_directories(HostFile('C', "LOGS"));
  EXPECT_EQ(Run("/T 1 C GAME C:\\LOGS\\"), 1);
  EXPECT_EQ(ReadHostFile('C', "LOGS/error.log"),
            Log(1, "Crucial files are missing from the directory C:\\LOGS\\.",
                "You will need a new copy of this product."));

  // Without a backslash the name runs on: "A:" gives A:error.log.
  EXPECT_EQ(Run("/T 1 C GAME A:"), 1);
  EXPECT_NE(ErrorLog('A'), "");
}

TEST_F(DriverTest, ErrorLogReplacesAnOlderOne) {
  WriteHostFile('A', "error.log", std::string(500, 'o'));
  WriteInstaller({Backdrop()});
  EXPECT_EQ(Run("/T 2 C GAME A:\\"), 1);
  EXPECT_EQ(ErrorLog(), Log(2, "Crucial files are missing from the directory A:\\.",
                            "You will need a new copy of this product."));
}

TEST_F(DriverTest, TestModeProductNumberBecomesTheChoice) {
  WriteGameInstaller();
  const std::pair<const char*, int> cases[] = {
      {"x", 0}, {"1x", 0}, {"2147483648", 0}, {"$A", 10}, {"65537", 1}, {"-1", -1}, {"2", 2}};
  for (const auto& [number, choice] : cases) {
    std::filesystem::remove(HostFile('A', "error.log"));
    Run(std::string("/T ") + number + " C GAME A:\\");
    if (choice == 1) {
      EXPECT_EQ(ErrorLog(), "") << number;
      continue;
    }
    EXPECT_EQ(ErrorLog().substr(0, 30 + std::to_string(choice).size()),
              "Error installing pkg: choice:" + std::to_string(choice) + "\r")
        << number;
  }
}

TEST_F(DriverTest, TestModeRefusesANumberThatNamesNoProduct) {
  WriteGameInstaller();
  for (const char* number : {"0", "3", "-1", "9"}) {
    EXPECT_EQ(Run(std::string("/T ") + number + " C GAME A:\\"), 1) << number;
    EXPECT_EQ(ErrorLog(), Log(atoi(number), std::string("Error: there is no product ") + number + " to install.",
                              "Give a product number from 1 to 1."));
    EXPECT_FALSE(std::filesystem::exists(HostFile('C', "GAME"))) << "nothing created";
  }
}

// The number of the "EXIT" entry names a catalogue entry: its installation
// looks for the pieces of a product named EXIT.
TEST_F(DriverTest, TestModeInstallsTheExitEntry) {
  WriteGameInstaller();
  EXPECT_EQ(Run("/T 2 C GAME A:\\"), 1);
  EXPECT_EQ(ErrorLog(), Log(2, "Sorry, the file A:\\INSTALL.EXE is damaged.  You'll need to", "obtain another copy."));
  EXPECT_FALSE(std::filesystem::exists(HostFile('C', "GAME"))) << "nothing created";

  std::filesystem::remove(HostFile('A', "error.log"));
  WriteInstaller({Backdrop(), MakeMember("GAME.X00", InfoText("Game")),
                  MakeMember("EXIT.Z01", "#!/bin/sh\necho exit > EXIT.TXT\n")});
  EXPECT_EQ(Run("/T 2 C GAME A:\\"), 0);
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_EQ(ReadHostFile('C', "GAME/EXIT.TXT"), "exit\n");
}

TEST_F(DriverTest, SlashTAloneLogsInTheCurrentDirectory) {
  WriteGameInstaller();
  EXPECT_EQ(Run("/T"), 1);
  EXPECT_NE(ReadHostFile('C', "error.log"), "");
}

TEST_F(DriverTest, InteractiveRunShowsNoticeThenMenuAndEndsWithThankYou) {
  tailpack::Member notice = Backdrop('N', 0x4F);
  notice.name = "INSTALL.MSG";
  WriteInstaller({Backdrop(), notice, MakeMember("GAME.X00", InfoText("Game"))});
  // Notice key, then escape twice: to "EXIT", then confirmed.
  ScriptKeys(Keys().Text("q"));
  SetCommandTail("");
  ScriptKeys(Keys().Esc());
  // Stop in the menu to look at the notice's remains: no, the menu redraws; run to the end.
  ScriptKeys(Keys().Esc());
  EXPECT_EQ(RunProgramMain(), 0);
  EXPECT_EQ(g_state.last_key, 27);
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(RowText(2), "Thank you.");
  EXPECT_EQ(RowText(3), "");
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 4}));
  EXPECT_EQ(CellAt(1, 2).attribute, 0x0F);
  EXPECT_EQ(SpeakerLog().front(), ToneStartEvent(1000)) << "the start-up beep";
}

TEST_F(DriverTest, NoticeScreenWaitsForOneRawKey) {
  tailpack::Member notice = Backdrop('N', 0x4F);
  notice.name = "INSTALL.MSG";
  WriteInstaller({Backdrop(), notice, MakeMember("GAME.X00", InfoText("Game"))});
  // Only the notice key: the menu's key read then finds the end of input.
  EXPECT_EQ(Run("", Keys().Text("q")), 255);
  EXPECT_EQ(g_state.last_key, 'q') << "not upper-cased";
}

TEST_F(DriverTest, ExtendedKeyAtTheNoticeLeavesItsScanCodeToTheMenu) {
  tailpack::Member notice = Backdrop('N', 0x4F);
  notice.name = "INSTALL.MSG";
  WriteInstaller({Backdrop(), notice, MakeMember("A.X00", InfoText("A")), MakeMember("B.X00", InfoText("B"))});
  // Down at the notice: its 80 reaches the menu as a plain key and does nothing.
  EXPECT_EQ(Run("", Keys().Down().Esc().Esc()), 0);
  EXPECT_EQ(g_state.choice, 3);
}

TEST_F(DriverTest, LowerCaseSlashTIsNoTestMode) {
  WriteGameInstaller();
  EXPECT_EQ(Run("/t 1 C GAME A:\\", Keys().Esc().Esc()), 0);
  EXPECT_FALSE(g_state.test_mode);
  EXPECT_EQ(Run("x /T 1 C GAME A:\\", Keys().Esc().Esc()), 0);
  EXPECT_FALSE(g_state.test_mode);
}

TEST_F(DriverTest, SourceDirectoryComesFromTheOwnPath) {
  WriteInstaller({Backdrop()});
  const std::string message = "Crucial files are missing from the directory ";
  EXPECT_EQ(Run(""), 1);
  EXPECT_EQ(TextAt(10, 19, message.size() + 4), message + "A:\\.");

  std::filesystem::create_directories(HostFile('C', "GAMES/SETUP"));
  std::filesystem::copy_file(HostFile('A', "INSTALL.EXE"), HostFile('C', "GAMES/SETUP/INSTALL.EXE"));
  SetOwnPath("C:\\GAMES\\SETUP\\INSTALL.EXE");
  EXPECT_EQ(Run(""), 1);
  EXPECT_EQ(TextAt(10, 19, message.size() + 16), message + "C:\\GAMES\\SETUP\\.");
}

TEST_F(DriverTest, FatalErrorClearsTheBottomRowsAndEnds) {
  WriteInstallerBytes(tailpack::Bytes(100, 'x'));
  EXPECT_EQ(Run(""), 1);
  EXPECT_EQ(CellAt(10, 19), (ScreenCell{'S', 0x0C}));
  EXPECT_EQ(RowText(20), "         need to obtain a replacement copy.");
  for (int row : {23, 24, 25}) EXPECT_EQ(RowText(row), "");
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 23}));
}

TEST_F(DriverTest, ReadOnlyInstallerStillOpens) {
  WriteGameInstaller();
  std::filesystem::permissions(HostFile('A', "INSTALL.EXE"), std::filesystem::perms::owner_read);
  EXPECT_EQ(Run("", Keys().Esc().Esc()), 0);
}

TEST_F(DriverTest, ShortScreenImagesAreFilledWithBlanks) {
  // INSTALL.BIN as the last member, 100 bytes: the directory and trailer follow
  // it, then the file ends.
  WriteInstaller({MakeMember("GAME.X00", InfoText("Game")), MakeMember("INSTALL.BIN", std::string(100, 'B'))});
  EXPECT_EQ(Run("", Keys().Esc().Esc()), 0);
  ASSERT_TRUE(g_console_settings.has_backdrop);
  const uint8_t* backdrop = reinterpret_cast<const uint8_t*>(g_console_settings.backdrop.address);
  int read = 100 + 2 * 21 + 6;
  EXPECT_EQ(backdrop[0], 'B');
  for (int i = read; i < kScreenImageSize; i += 2) {
    ASSERT_EQ(backdrop[i], ' ') << i;
    ASSERT_EQ(backdrop[i + 1], 7) << i;
  }
}

}  // namespace
}  // namespace test_platform
