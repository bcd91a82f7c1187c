// The host platform's drives: DOS paths mapped onto mounted host directories,
// confined to their mount, with current drives and directories.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/platform.h"
#include "support/temp_drives.h"
#include "support/test_platform.h"

namespace {

namespace fs = std::filesystem;
using test_platform::TempDrivesTest;

// Drive numbers as SelectDrive and CurrentDrive count them: 0 is A and 2 is C.
constexpr uint8_t kDriveA = 0;
constexpr uint8_t kDriveC = 2;

class DosPathTest : public TempDrivesTest {
 protected:
  // GAMES/Doom in mixed case lets lookups show matching by case, and the empty WORK directory is a
  // target for relative and '..' paths.
  void SetUp() override {
    TempDrivesTest::SetUp();
    WriteHostFile('C', "GAMES/Doom/README.TXT", "read me");
    fs::create_directories(Drive('C') / "WORK");
  }

  // The host path a DOS path maps to, relative to drive C's root.
  std::optional<std::string> BelowC(const char* dos_path) {
    // No value means the path could not be mapped, for example on an unmapped drive or through a
    // link leading out of the mount. Otherwise the result is relative to C's mount root with
    // forward slashes, and the root itself reads as '.'.
    const auto path = host::HostPath(dos_path);
    if (!path) return std::nullopt;
    return path->lexically_relative(*host::MountRoot('C')).generic_string();
  }
};

struct PathCase {
  const char* dos_path;
  std::optional<std::string> below_c;
};

TEST_F(DosPathTest, MapsOntoTheMountMatchingNamesWhateverTheirCase) {
  // Existing names match whatever their case and take the case found on disk, so DOOM becomes
  // Doom. '.' and '..' are resolved, and a bare drive or an empty path means the current
  // directory, here C's root.
  const PathCase cases[] = {
      {"C:\\GAMES\\DOOM\\README.TXT", "GAMES/Doom/README.TXT"},
      {"c:\\games\\doom\\readme.txt", "GAMES/Doom/README.TXT"},
      {"C:/Games/DOOM", "GAMES/Doom"},
      {"C:\\GAMES\\..\\GAMES\\.\\DOOM\\", "GAMES/Doom"},
      {"C:\\", "."},
      {"C:", "."},
      {"", "."},
      // New names stand as given, below whatever exists.
      {"C:\\games\\NewDir\\File.Txt", "GAMES/NewDir/File.Txt"},
      // ".." ends at the root and absolute host paths stay on the drive.
      {"C:\\..\\..\\etc\\passwd", "etc/passwd"},
      {"C:\\GAMES\\..\\..\\..\\WORK", "WORK"},
      {"/etc/passwd", "etc/passwd"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(BelowC(c.dos_path), c.below_c) << c.dos_path;
  }
}

TEST_F(DosPathTest, ResolvesOnTheNamedOrCurrentDrive) {
  // A drive letter with no backslash after it starts from that drive's current directory, which is
  // its root here.
  EXPECT_EQ(host::HostPath("A:SETUP.EXE"), *host::MountRoot('A') / "SETUP.EXE");
  EXPECT_EQ(host::HostPath("a:\\SETUP.EXE"), *host::MountRoot('A') / "SETUP.EXE");
  // Q has no mount, so nothing is mapped.
  EXPECT_EQ(host::HostPath("Q:\\SETUP.EXE"), std::nullopt);
  SelectDrive(kDriveA);
  // Once A is selected, a name without a drive resolves on A.
  EXPECT_EQ(host::HostPath("SETUP.EXE"), *host::MountRoot('A') / "SETUP.EXE");
}

TEST_F(DosPathTest, RelativePathsStartAtTheDrivesCurrentDirectory) {
  ASSERT_TRUE(SetCurrentDirectory("C:\\games"));
  // Relative names start in GAMES, '..' climbs out of it, and a leading backslash starts at the
  // root.
  EXPECT_EQ(BelowC("DOOM\\README.TXT"), "GAMES/Doom/README.TXT");
  EXPECT_EQ(BelowC("C:doom"), "GAMES/Doom");
  EXPECT_EQ(BelowC("..\\WORK"), "WORK");
  EXPECT_EQ(BelowC("\\WORK"), "WORK");

  // Each drive keeps its own current directory.
  SelectDrive(kDriveA);
  // C:DOOM still resolves in C's current directory, GAMES, although A is now the current drive.
  EXPECT_EQ(BelowC("C:DOOM"), "GAMES/Doom");
}

TEST_F(DosPathTest, SymbolicLinksMayNotLeadOutOfTheMount) {
  // Three links: one to a directory outside the mount, one to a not yet existing file outside it,
  // and one pointing back inside to GAMES.
  const fs::path outside = Root() / "outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, Drive('C') / "OUT");
  fs::create_symlink(outside / "new.txt", Drive('C') / "LOST");
  fs::create_directory_symlink(Drive('C') / "GAMES", Drive('C') / "LINKED");

  // Mapping fails for a link leading outside, for names beneath it, and for a dangling link to an
  // outside file.
  EXPECT_EQ(host::HostPath("C:\\OUT"), std::nullopt);
  EXPECT_EQ(host::HostPath("C:\\OUT\\FILE.TXT"), std::nullopt);
  EXPECT_EQ(host::HostPath("C:\\LOST"), std::nullopt);
  FileHandle file;
  EXPECT_FALSE(FileCreate("C:\\OUT\\FILE.TXT", &file));
  EXPECT_FALSE(FileCreate("C:\\LOST", &file));
  EXPECT_FALSE(MakeDirectory("C:\\OUT\\DIR"));
  EXPECT_FALSE(SetCurrentDirectory("C:\\OUT"));
  // None of the refused calls created anything in the outside directory.
  EXPECT_TRUE(fs::is_empty(outside));

  // A link that stays inside the mount is an ordinary directory.
  EXPECT_TRUE(FindFirstEntry("C:\\LINKED\\DOOM\\README.TXT", 0));
}

TEST_F(DosPathTest, AMountRootReachedThroughALinkStillHoldsItsFiles) {
  const fs::path link = Root() / "drive-link";
  // D is mounted through a link to C's directory; its files must still count as inside D's mount.
  fs::create_directory_symlink(Drive('C'), link);
  ASSERT_TRUE(host::MountDrive('D', link));
  EXPECT_TRUE(FindFirstEntry("D:\\GAMES\\DOOM\\README.TXT", 0));
}

TEST_F(DosPathTest, AnUnmappedDriveIsNotReady) {
  FileHandle file;
  // On drive Q every service reports failure and DiskFreeBytes gives -1. That service counts
  // drives from 1, so 17 is Q.
  EXPECT_FALSE(FileOpenRead("Q:\\FILE", &file));
  EXPECT_FALSE(FileCreate("Q:\\FILE", &file));
  EXPECT_FALSE(FileDelete("Q:\\FILE"));
  EXPECT_FALSE(FindFirstEntry("Q:\\FILE", 0x3F));
  EXPECT_FALSE(MakeDirectory("Q:\\DIR"));
  EXPECT_FALSE(SetCurrentDirectory("Q:\\"));
  EXPECT_FALSE(RunProgram("Q:\\SFX.EXE", "", 0));
  EXPECT_EQ(DiskFreeBytes(17), -1);

  // Unmounting by a lower-case letter removes drive C.
  host::UnmountDrive('c');
  EXPECT_FALSE(FindFirstEntry("C:\\GAMES", 0x10));
  EXPECT_EQ(DiskFreeBytes(3), -1);
}

TEST_F(DosPathTest, SelectingAnUnmappedDriveKeepsTheCurrentOne) {
  // The fixture starts with C as the current drive.
  EXPECT_EQ(CurrentDrive(), kDriveC);
  SelectDrive(kDriveA);
  EXPECT_EQ(CurrentDrive(), kDriveA);
  // 16 is Q, which has no mount, and 200 is beyond any letter; both leave A current.
  SelectDrive(16);
  EXPECT_EQ(CurrentDrive(), kDriveA);
  SelectDrive(200);
  EXPECT_EQ(CurrentDrive(), kDriveA);
}

TEST_F(DosPathTest, TheCurrentDirectoryMustBeAnExistingDirectory) {
  // A missing directory and a file are both refused, and the current directory stays at the root,
  // so X maps there.
  EXPECT_FALSE(SetCurrentDirectory("C:\\NOWHERE"));
  EXPECT_FALSE(SetCurrentDirectory("C:\\GAMES\\DOOM\\README.TXT"));
  EXPECT_EQ(BelowC("X"), "X");
  // A trailing backslash is accepted.
  EXPECT_TRUE(SetCurrentDirectory("C:\\GAMES\\DOOM\\"));
  EXPECT_EQ(BelowC("X"), "GAMES/Doom/X");
  EXPECT_TRUE(SetCurrentDirectory("C:\\"));
  EXPECT_EQ(BelowC("X"), "X");
}

TEST_F(DosPathTest, TheProcessFollowsTheCurrentDirectoryOfTheCurrentDrive) {
  ASSERT_TRUE(SetCurrentDirectory("C:\\GAMES\\DOOM"));
  // Setting the current directory of the current drive also moves the process's working directory.
  EXPECT_EQ(fs::current_path(), *host::MountRoot('C') / "GAMES" / "Doom");

  // Another drive's directory changes, the process stays until it is selected.
  ASSERT_TRUE(SetCurrentDirectory("A:\\"));
  EXPECT_EQ(fs::current_path(), *host::MountRoot('C') / "GAMES" / "Doom");
  SelectDrive(kDriveA);
  EXPECT_EQ(fs::current_path(), *host::MountRoot('A'));
}

TEST_F(DosPathTest, FreeSpaceComesFromTheMountedFileSystem) {
  // This service counts from 1, with 0 for the current drive: 3 is C, 2 is B (unmapped here), and
  // 27 and 255 lie beyond Z.
  const int32_t free_on_c = DiskFreeBytes(3);
  EXPECT_GT(free_on_c, 0);
  EXPECT_GT(DiskFreeBytes(0), 0);  // 0 is the current drive
  EXPECT_EQ(DiskFreeBytes(2), -1);
  EXPECT_EQ(DiskFreeBytes(27), -1);
  EXPECT_EQ(DiskFreeBytes(255), -1);
}

// Start-up from the command line and the environment.
class HostStartTest : public ::testing::Test {
 protected:
  void SetUp() override { test_platform::ResetPlatform(); }
  // Unsets every drive variable the tests may set, so none of them reaches the next test.
  void TearDown() override {
    for (const char* variable : {"TAILPACK_DRIVE_C", "TAILPACK_DRIVE_D", "TAILPACK_DRIVE_c"}) unsetenv(variable);
    test_platform::ResetPlatform();
  }

  static std::string CommandTail() {
    char buffer[200];
    // GetCommandTail returns the number of bytes it stored, which becomes the string's length.
    return std::string(buffer, GetCommandTail(buffer, sizeof buffer));
  }
  static std::string OwnPath() {
    char buffer[300];
    return std::string(buffer, GetOwnPath(buffer, sizeof buffer));
  }
  // The strings are taken by value so that data() gives writable char pointers for argv. They stay
  // valid through the StartHost call.
  static void Start(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    host::StartHost(static_cast<int>(argv.size()), argv.data());
  }
  // The running test binary's path, read from /proc; A is expected to be mounted on its directory.
  static fs::path Executable() { return fs::read_symlink("/proc/self/exe"); }
};

TEST_F(HostStartTest, MountsTheExecutablesDirectoryAsAAndTheWorkingDirectoryAsC) {
  const fs::path working_directory = fs::canonical(fs::current_path());
  // The arguments after the program name are joined by single spaces into the command tail.
  Start({"installer", "/T", "1", "C", "GAMES\\"});
  EXPECT_EQ(host::MountRoot('A'), Executable().parent_path());
  EXPECT_EQ(host::MountRoot('C'), working_directory);
  EXPECT_EQ(CurrentDrive(), kDriveC);
  EXPECT_EQ(CommandTail(), "/T 1 C GAMES\\");

  std::string name = Executable().filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(OwnPath(), "A:\\" + name);

  // The core opens its own file by that path.
  FileHandle file;
  ASSERT_TRUE(FileOpenRead(OwnPath().c_str(), &file));
  EXPECT_TRUE(FileClose(file));
}

TEST_F(HostStartTest, TheCommandTailHoldsAtMost127Bytes) {
  Start({"installer", std::string(100, 'x'), std::string(100, 'y')});
  // 100 x's, a space and 26 y's make 127 bytes; the rest of the y's is dropped.
  EXPECT_EQ(CommandTail(), std::string(100, 'x') + " " + std::string(26, 'y'));
  char small[4];
  // With a 4-byte buffer the call returns 4 and fills all four bytes with the start of the tail.
  EXPECT_EQ(GetCommandTail(small, sizeof small), 4);
  EXPECT_EQ(std::string(small, 4), "xxxx");
}

TEST_F(HostStartTest, EnvironmentVariablesMapDrivesByALetterInEitherCase) {
  const fs::path directory = fs::temp_directory_path();
  setenv("TAILPACK_DRIVE_D", directory.c_str(), 1);
  // C is named by a lower-case letter and through a trailing '.', which resolves to the same
  // canonical directory as D.
  setenv("TAILPACK_DRIVE_c", (directory / ".").c_str(), 1);
  Start({"installer"});
  EXPECT_EQ(host::MountRoot('D'), fs::canonical(directory));
  EXPECT_EQ(host::MountRoot('C'), fs::canonical(directory));
}

// Settings that cannot be what was meant end the start in words, before anything runs.
TEST_F(HostStartTest, DriveSettingsThatMapNothingEndTheStart) {
  const struct {
    const char* variable;
    const char* value;
    const char* message;
  } cases[] = {
      {"TAILPACK_DRIVE_D", "/nonexistent/tailpack", "drive D: cannot be mapped onto /nonexistent/tailpack"},
      {"TAILPACK_DRIVE_C", "", "TAILPACK_DRIVE_C is empty; name the directory that drive C: stands for"},
      {"TAILPACK_DRIVE_d", "", "TAILPACK_DRIVE_d is empty"},
      {"TAILPACK_DRIVE_CD", "/tmp", "TAILPACK_DRIVE_CD names no drive"},
      {"TAILPACK_DRIVE_c", "/tmp", "drive C: is set twice, by TAILPACK_DRIVE_C and TAILPACK_DRIVE_c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    // For the lower-case variable, C is first set in upper case as well, so that the letter is set
    // twice.
    if (std::string_view(c.variable) == "TAILPACK_DRIVE_c") setenv("TAILPACK_DRIVE_C", "/tmp", 1);
    setenv(c.variable, c.value, 1);
    // EXPECT_EXIT runs Start in a child process, which must exit with code 1 and write text
    // matching the message pattern to stderr.
    EXPECT_EXIT(Start({"installer"}), ::testing::ExitedWithCode(1), c.message);
    // Unsetting both variables keeps one case's settings from reaching the next.
    unsetenv(c.variable);
    unsetenv("TAILPACK_DRIVE_C");
  }
}

}  // namespace
