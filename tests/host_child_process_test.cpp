// Child programs on the host: started in the current drive's current
// directory, judged by a return code that never reads as success when the
// program could not run.
#include <signal.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using test_platform::TempDrivesTest;

// The return code reported when the child could not be started at all. A normal exit sets only the
// low byte, 0 to 255, so it cannot give this value.
constexpr uint16_t kNotStarted = 0xFFFF;

class ChildProcessTest : public TempDrivesTest {
 protected:
  // Writes a shell script on drive C. The default mode 0755 makes it runnable; a caller can pass
  // other permissions to make it unrunnable.
  void Script(std::string_view relative, std::string_view body,
              fs::perms permissions = fs::perms(0755)) {
    WriteHostFile('C', relative, "#!/bin/sh\n" + std::string(body) + "\n");
    fs::permissions(HostFile('C', relative), permissions);
  }

  // The tail's length is passed separately and narrowed to eight bits.
  static bool Run(const char* path, std::string_view tail = "") {
    return RunProgram(path, tail.data(), static_cast<uint8_t>(tail.size()));
  }
};

struct ReturnCase {
  const char* body;
  uint16_t code;
};

TEST_F(ChildProcessTest, ANormalEndGivesTheExitCodeInTheLowByte) {
  const ReturnCase cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}};
  for (const ReturnCase& c : cases) {
    Script("SFX.EXE", c.body);
    EXPECT_TRUE(Run("C:\\SFX.EXE")) << c.body;
    EXPECT_EQ(ChildReturnCode(), c.code) << c.body;
  }
}

TEST_F(ChildProcessTest, AProgramKilledBySignalEndsAbnormally) {
  Script("SFX.EXE", "kill -KILL $$");
  EXPECT_TRUE(Run("C:\\SFX.EXE"));
  // An abnormal end puts a nonzero value in the high byte, so the whole code differs from any
  // normal exit.
  EXPECT_NE(ChildReturnCode() >> 8, 0);
  EXPECT_NE(ChildReturnCode(), 0);
}

TEST_F(ChildProcessTest, AProgramThatCannotStartLeavesANonZeroReturnCode) {
  Script("PLAIN.TXT", "exit 0", fs::perms(0644));
  WriteHostFile('C', "BROKEN.EXE", "#!/nonexistent/interpreter\n");
  fs::permissions(HostFile('C', "BROKEN.EXE"), fs::perms(0755));
  fs::create_directories(Drive('C') / "DIR.EXE");
  Script("OK.EXE", "exit 0");
  // A missing file, a file without execute permission, a script whose interpreter does not exist,
  // a directory, an unmapped drive and a bare drive root.
  for (const char* path : {"C:\\MISSING.EXE", "C:\\PLAIN.TXT", "C:\\BROKEN.EXE", "C:\\DIR.EXE",
                           "Q:\\SFX.EXE", "C:\\"}) {
    // A successful run first sets the code to 0, so a kNotStarted left over from the previous case
    // cannot make the check below pass.
    ASSERT_TRUE(Run("C:\\OK.EXE"));
    EXPECT_FALSE(Run(path)) << path;
    EXPECT_EQ(ChildReturnCode(), kNotStarted) << path;
  }
}

TEST_F(ChildProcessTest, RunsInTheCurrentDirectoryWithTheTailAsArguments) {
  // The script writes its working directory, its argument count and its first two arguments,
  // separated by bars.
  Script("WORK/SFX.EXE", "printf '%s|%s|%s|%s' \"$PWD\" $# \"$1\" \"$2\" > out.txt");
  ASSERT_TRUE(SetCurrentDirectory("C:\\WORK"));
  // Switching to A and back to C shows that C's current directory survives a drive switch.
  SelectDrive(0);
  SelectDrive(2);
  // The tail splits on runs of spaces into exactly two arguments; the leading, doubled and
  // trailing spaces give no empty ones.
  EXPECT_TRUE(Run("sfx.exe", " -o  second "));
  EXPECT_EQ(ChildReturnCode(), 0);
  EXPECT_EQ(ReadHostFile('C', "WORK/out.txt"),
            (fs::canonical(Drive('C')) / "WORK").string() + "|2|-o|second");
}

TEST_F(ChildProcessTest, OnlyTheGivenLengthOfTheTailCounts) {
  Script("SFX.EXE", "printf '%s' \"$*\" > out.txt");
  const char tail[] = "-o and more";
  // Only the first 2 bytes count, giving -o. A length of 0 gives no arguments, even though the
  // buffer is longer.
  EXPECT_TRUE(RunProgram("C:\\SFX.EXE", tail, 2));
  EXPECT_EQ(ReadHostFile('C', "out.txt"), "-o");
  EXPECT_TRUE(RunProgram("C:\\SFX.EXE", tail, 0));
  EXPECT_EQ(ReadHostFile('C', "out.txt"), "");
}

TEST_F(ChildProcessTest, TheChildStartsOnTheCurrentDriveNotTheProgramsDrive) {
  Script("SFX.EXE", "touch made-here");
  // A is the current drive although the program lives on C, so the file is made in A's root.
  SelectDrive(0);
  EXPECT_TRUE(Run("C:\\SFX.EXE"));
  EXPECT_TRUE(fs::exists(Drive('A') / "made-here"));
}

// A Ctrl-C typed while the child runs reaches the child; the installer waits
// on, as a DOS program does in the load-and-execute service.
TEST_F(ChildProcessTest, AnInterruptDuringTheChildDoesNotReachTheInstaller) {
  Script("SFX.EXE", "kill -INT $PPID; exit 4");
  EXPECT_TRUE(Run("C:\\SFX.EXE"));
  EXPECT_EQ(ChildReturnCode(), 4);
  struct sigaction action {};
  // Reads the installer's SIGINT handler without changing it; after the child's run it must be the
  // default.
  sigaction(SIGINT, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

}  // namespace
