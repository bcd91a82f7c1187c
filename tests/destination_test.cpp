// The destination dialog through whole interactive runs: the menu's Enter
// picks product 1, then the dialog's keys follow.
#include "install/destination.h"

#include <gtest/gtest.h>

#include "install/state.h"
#include "platform/host/host.h"
#include "support/installer_fixture.h"

namespace test_platform {
namespace {

// Runs as the extractor and writes GAME.EXE containing "installed" in its working directory. The
// tests look for that file to see where an installation went.
const char kExtractor[] = "#!/bin/sh\necho installed > GAME.EXE\nexit 0\n";

class DestinationTest : public InstallerTest {
 protected:
  // Writes an installer with a plain backdrop, an info member base.X00 holding the title, required
  // bytes and directory, and the extractor as base.Z01.
  void WriteProduct(std::string_view title, std::string_view bytes, std::string_view directory = "GAME",
                    std::string_view base = "GAME") {
    std::string base_name(base);
    WriteInstaller({Backdrop(' ', 0x07), MakeMember(base_name + ".X00", InfoText(title, bytes, directory)),
                    MakeMember(base_name + ".Z01", kExtractor)});
  }
  // Product 1 from the menu, then these keys; the exit code.
  int Dialog(const Keys& keys) {
    // The first Enter picks product 1 from the menu. The dialog keys are appended byte by byte
    // after it.
    Keys all = Keys().Enter();
    for (uint8_t b : keys.bytes()) all.Byte(b);
    // When the scripted keys run out the run ends like a break with 255. The screen then shows
    // where input stopped.
    return Run("", all);
  }
  std::string OfferedDirectory() {
    // Stopped in the directory field: the break wrote "^C" behind the text.
    std::string field = TextAt(41, 17, 22);
    // The field starts at column 41, right after the backslash at column 40. If no "^C" is found,
    // all 22 characters are returned.
    return field.substr(0, field.find("^C"));
  }
};

TEST_F(DestinationTest, DrawsTheDriveRowAndTheEscapeHint) {
  WriteProduct("Space Game", "0");
  // With no keys after the menu's Enter, the run stops in the drive field.
  EXPECT_EQ(Dialog(Keys()), 255);
  EXPECT_EQ(TextAt(8, 23, 32), "Press ESC to abort installation.");
  EXPECT_EQ(AttributeAt(8, 23), 0x0F);
  EXPECT_EQ(TextAt(8, 15, 27), "      Drive to install to: ");
  // The label is yellow on black (0x0E) and the field is white on blue (0x1F).
  EXPECT_EQ(AttributeAt(14, 15), 0x0E);
  EXPECT_EQ(AttributeAt(40, 15), 0x1F);
}

TEST_F(DestinationTest, EnterOnTheUntouchedDriveChoosesCAndOffersTheDirectory) {
  WriteProduct("Space Game", "0", "GAMES");
  EXPECT_EQ(Dialog(Keys().Enter()), 255);
  EXPECT_EQ(TextAt(8, 17, 27), "  Directory to install to: ");
  EXPECT_EQ(TextAt(40, 17, 1), "\\");
  EXPECT_EQ(OfferedDirectory(), "GAMES");
  EXPECT_EQ(TextAt(40, 15, 2), "C:") << "the drive row stays";
}

TEST_F(DestinationTest, OfferedDirectory) {
  struct Case {
    const char* title;
    const char* directory;
    const char* base;
    const char* offered;
  };
  // A leading '$' is dropped once, so "$$X" offers "$X", and an empty directory falls back to the
  // base name. With an empty title the base ABCDEFGH offers ABCD and the base ABCD offers nothing.
  const Case cases[] = {
      {"T", "$GAMES", "GAME", "GAMES"}, {"T", "$$X", "GAME", "$X"},      {"T", "PLAIN", "GAME", "PLAIN"},
      {"T", "", "GAME", "GAME"},        {"", "ANY", "ABCDEFGH", "ABCD"}, {"", "ANY", "ABCD", ""},
  };
  for (const Case& c : cases) {
    WriteProduct(c.title, "0", c.directory, c.base);
    EXPECT_EQ(Dialog(Keys().Enter()), 255);
    EXPECT_EQ(OfferedDirectory(), c.offered) << c.title << "/" << c.directory << "/" << c.base;
  }
}

TEST_F(DestinationTest, EscapeInEitherFieldReturnsToTheMenu) {
  WriteProduct("Space Game", "0");
  // Escape in the drive field, or in the directory field after Enter, returns to the menu. The
  // remaining Escapes end the run with 0.
  EXPECT_EQ(Dialog(Keys().Esc().Esc().Esc()), 0);
  EXPECT_EQ(Dialog(Keys().Enter().Esc().Esc().Esc()), 0);
  EXPECT_FALSE(std::filesystem::exists(HostFile('C', "GAME")));
}

TEST_F(DestinationTest, SpaceScreens) {
  struct Case {
    const char* drive;
    const char* bytes;
    std::vector<std::string> rows;  // rows 15 to 21
  };
  // Q is reported as a hard disk and B as a floppy, each with 0K free. The requirements 1999 and
  // 5000 bytes show as 1K and 5K.
  const Case cases[] = {
      {"q", "1999",
       {" You don't have enough free hard disk space to install this.",
        " Please free up some more space and try again.", "", " Drive Q: has 0K of free space.",
        " Space Game requires 1K.", "", " Press any key to continue...^C"}},
      {"b", "5000",
       {" You don't have enough floppy disk space to install this.", " Try installing it on your hard disk instead.",
        "", " Drive B: has 0K of free space.", " Space Game requires 5K.", "", " Press any key to continue...^C"}},
  };
  for (const Case& c : cases) {
    WriteProduct("Space Game", c.bytes);
    EXPECT_EQ(Dialog(Keys().Text(c.drive).Enter()), 255);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(RowText(15 + i), c.rows[i]) << c.drive << " row " << 15 + i;
    // The first message line is light red, the drive line yellow and the prompt white.
    EXPECT_EQ(AttributeAt(2, 15), 0x0C);
    EXPECT_EQ(AttributeAt(2, 18), 0x0E);
    EXPECT_EQ(AttributeAt(2, 21), 0x0F);
  }
  // After the key the menu comes back, without the directory question.
  WriteProduct("Space Game", "5000");
  // The key "x" dismisses the screen, the menu returns, and the Escapes end the run.
  EXPECT_EQ(Dialog(Keys().Text("q").Enter().Text("x").Esc().Esc()), 0);
}

TEST_F(DestinationTest, SpaceCheckIsSkippedOrPassed) {
  // Free space is capped at 2^31 - 1, so that requirement is met exactly.
  for (const auto& [title, bytes, drive] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"Space Game", "2147483647", "c"}, {"", "5000", "q"}, {"Space Game", "0", "q"}, {"Space Game", "-5", "q"}}) {
    // The cases cover a requirement equal to the cap on C:, an empty title, a zero requirement and
    // a negative requirement. Each one reaches the directory field.
    WriteProduct(title, bytes);
    EXPECT_EQ(Dialog(Keys().Text(drive).Enter()), 255) << title << bytes;
    EXPECT_EQ(TextAt(8, 17, 27), "  Directory to install to: ") << title << " " << bytes << " " << drive;
  }
}

TEST_F(DestinationTest, RefusesTheInstallationDiskAndTheRootOfAHardDisk) {
  WriteProduct("Space Game", "0");
  const std::string root1 = "To install this onto your hard disk, you need to specify a";
  const std::string root2 = "directory.  You can't install it in the root directory.";
  const std::string disk = "You can't install this game onto the installation disk!";

  // Installation disk A:, whatever the directory; stopped at the error's key.
  EXPECT_EQ(Dialog(Keys().Text("a").Enter().Enter()), 255);
  EXPECT_EQ(TextAt(10, 19, disk.size()), disk);
  EXPECT_EQ(RowText(20), "") << "an empty second line";
  EXPECT_EQ(TextAt(8, 23, 34), "      Press any key to continue...");

  // The root of C:.
  EXPECT_EQ(Dialog(Keys().Enter().Backspace().Backspace().Backspace().Backspace().Enter()), 255);
  EXPECT_EQ(TextAt(10, 19, root1.size()), root1);
  EXPECT_EQ(TextAt(10, 20, root2.size()), root2);

  // The error's key returns to the menu.
  EXPECT_EQ(Dialog(Keys().Text("a").Enter().Enter().Text("k").Esc().Esc()), 0);
  EXPECT_FALSE(std::filesystem::exists(HostFile('A', "GAME")));
}

TEST_F(DestinationTest, FloppyThatIsNotTheInstallationDiskTakesTheRoot) {
  WriteProduct("Space Game", "0");
  // B: is a second floppy, not the one the installer came from, so its root is accepted and
  // GAME.EXE lands there.
  Drive('B');
  EXPECT_EQ(Dialog(Keys().Text("b").Enter().Backspace().Backspace().Backspace().Backspace().Enter().Text("k").Esc().Esc()), 0);
  EXPECT_TRUE(std::filesystem::exists(HostFile('B', "GAME.EXE")));

  // Started from C:, drive A is no installation disk.
  std::filesystem::copy_file(HostFile('A', "INSTALL.EXE"), HostFile('C', "INSTALL.EXE"));
  SetOwnPath("C:\\INSTALL.EXE");
  EXPECT_EQ(Dialog(Keys().Text("a").Enter().Enter().Text("y").Text("k").Esc().Esc()), 0);
  EXPECT_TRUE(std::filesystem::exists(HostFile('A', "GAME/GAME.EXE")));
}

// One floppy drive that answers to A: and B:, the installation disk in it.
TEST_F(DestinationTest, AnotherLetterOfTheInstallationDriveIsRefusedBeforeItIsTouched) {
  WriteProduct("Space Game", "1000");
  Drive('B');
  // B: becomes another letter for the drive that holds A:, the installation disk.
  host::ShareDrive('B', 'A');
  // Refused at once, before the space check and the directory field.
  EXPECT_EQ(Dialog(Keys().Text("b").Enter()), 255);
  EXPECT_EQ(TextAt(10, 19, 55), "You can't install this game onto the installation disk!");
  // The refusal comes before the directory field, so that field never shows.
  EXPECT_NE(TextAt(8, 17, 27), "  Directory to install to: ");
  EXPECT_EQ(Dialog(Keys().Text("b").Enter().Text("k").Esc().Esc()), 0);

  // Started from C:, B: is another disk, which MS-DOS asks for.
  std::filesystem::copy_file(HostFile('A', "INSTALL.EXE"), HostFile('C', "INSTALL.EXE"));
  SetOwnPath("C:\\INSTALL.EXE");
  EXPECT_EQ(Dialog(Keys().Text("b").Enter().Enter().Text("y").Text("k").Esc().Esc()), 0);
  EXPECT_TRUE(std::filesystem::exists(HostFile('B', "GAME/GAME.EXE")));
}

TEST_F(DestinationTest, FullInstallationThroughTheMenu) {
  WriteProduct("Space Game", "1000", "GAMES");
  // "\SPACE" is appended to the offered "GAMES", so the product installs into C:\GAMES\SPACE.
  EXPECT_EQ(Dialog(Keys().Enter().Text("\\SPACE").Enter().Text("y").Text("k").Esc().Esc()), 0);
  EXPECT_EQ(ReadHostFile('C', "GAMES/SPACE/GAME.EXE"), "installed\n");
  EXPECT_EQ(RowText(2), "Thank you.");
  EXPECT_EQ(g_state.choice, 2);
}

}  // namespace
}  // namespace test_platform
