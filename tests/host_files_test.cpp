// The host platform's files and directories, with MS-DOS's refusals: no file
// over a directory or a read-only file, no directory over an existing name.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/platform.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using test_platform::TempDrivesTest;

// Each test starts with drive C holding GAMES\README.TXT, a read-only GAMES\LOCKED.TXT and a
// directory named like a program, GAMES\SFX.EXE, so that each refusal below can be told apart by
// the kind of entry it meets.
class HostFilesTest : public TempDrivesTest {
 protected:
  void SetUp() override {
    TempDrivesTest::SetUp();
    WriteHostFile('C', "GAMES/README.TXT", "read me");
    WriteHostFile('C', "GAMES/LOCKED.TXT", "locked");
    // Mode 0444 takes away every write bit, so the platform must see the file as read-only; later
    // tests check that its text "locked" survives refused creates and deletes.
    fs::permissions(HostFile('C', "GAMES/LOCKED.TXT"), fs::perms(0444));
    // A directory with a program's name checks that the platform looks at what an entry is, not at
    // its extension.
    fs::create_directories(Drive('C') / "GAMES" / "SFX.EXE");
  }

  // Asks for count bytes and cuts the string to the count actually read, so a short read at the
  // end shows as a shorter string: Read(file, 100) on "world" gives 5 characters.
  static std::string Read(FileHandle file, uint16_t count) {
    std::string text(count, '\0');
    uint16_t done = 0;
    EXPECT_TRUE(FileRead(file, text.data(), count, &done));
    text.resize(done);
    return text;
  }
  // The size is cut to 16 bits for the platform call, so texts must stay under 65536 bytes; the
  // whole text is expected to be written.
  static void Write(FileHandle file, std::string_view text) {
    uint16_t done = 0;
    EXPECT_TRUE(FileWrite(file, text.data(), static_cast<uint16_t>(text.size()), &done));
    EXPECT_EQ(done, text.size());
  }
  // Gives -1 when the seek fails, after EXPECT_TRUE has recorded the failure.
  static int32_t Seek(FileHandle file, int32_t offset, SeekOrigin origin) {
    int32_t position = -1;
    EXPECT_TRUE(FileSeek(file, offset, origin, &position));
    return position;
  }
};

TEST_F(HostFilesTest, ACreatedFileIsWrittenReadAndSeekedIn) {
  FileHandle file;
  ASSERT_TRUE(FileCreate("C:\\GAMES\\out.dat", &file));
  Write(file, "hello world");
  EXPECT_EQ(Seek(file, 0, kSeekFromStart), 0);
  EXPECT_EQ(Read(file, 5), "hello");
  // After reading "hello" the position is 5; skipping 1 lands on 6, the start of "world".
  EXPECT_EQ(Seek(file, 1, kSeekFromCurrent), 6);
  EXPECT_EQ(Read(file, 100), "world");
  // The file holds 11 bytes, so 5 back from the end is 11 - 5 = 6.
  EXPECT_EQ(Seek(file, -5, kSeekFromEnd), 6);
  EXPECT_EQ(Read(file, 2), "wo");

  // No position before the start; the old one stays.
  int32_t position = 0;
  // Both targets lie before byte 0 (-1, and 8 - 100); the position stays at 8, where reading "wo"
  // from 6 left it.
  EXPECT_FALSE(FileSeek(file, -1, kSeekFromStart, &position));
  EXPECT_FALSE(FileSeek(file, -100, kSeekFromCurrent, &position));
  // A seek by 0 from the current position reports where the refused seeks left it.
  EXPECT_EQ(Seek(file, 0, kSeekFromCurrent), 8);

  // Past the end a read finds nothing, which is no error.
  EXPECT_EQ(Seek(file, 100, kSeekFromStart), 100);
  // The read succeeds with 0 bytes done, so the helper returns an empty string.
  EXPECT_EQ(Read(file, 10), "");
  EXPECT_TRUE(FileClose(file));
  // Seeking to 100 without writing there does not lengthen the host file.
  EXPECT_EQ(ReadHostFile('C', "GAMES/out.dat"), "hello world");
}

TEST_F(HostFilesTest, CreatingEmptiesAnExistingFileAndMakesItRunnable) {
  FileHandle file;
  ASSERT_TRUE(FileCreate("c:\\games\\readme.txt", &file));
  EXPECT_TRUE(FileClose(file));
  EXPECT_EQ(ReadHostFile('C', "GAMES/README.TXT"), "");
  // The lower-case name reached the existing upper-case host file; no second file was made beside
  // it.
  EXPECT_FALSE(fs::exists(HostFile('C', "GAMES/readme.txt")));

  ASSERT_TRUE(FileCreate("C:\\GAMES\\RUN.EXE", &file));
  EXPECT_TRUE(FileClose(file));
  // A newly created .EXE carries the owner's execute bit, so the host can start it as a program.
  EXPECT_NE(fs::status(HostFile('C', "GAMES/RUN.EXE")).permissions() & fs::perms::owner_exec,
            fs::perms::none);
}

TEST_F(HostFilesTest, CreatingRefusesDirectoriesReadOnlyFilesAndMissingParents) {
  FileHandle file;
  // Refused in turn: a directory, a read-only file, a missing parent, a parent that is a file, and
  // a name ending in a backslash.
  EXPECT_FALSE(FileCreate("C:\\GAMES\\SFX.EXE", &file));
  EXPECT_FALSE(FileCreate("C:\\GAMES\\LOCKED.TXT", &file));
  EXPECT_FALSE(FileCreate("C:\\NOWHERE\\FILE.TXT", &file));
  EXPECT_FALSE(FileCreate("C:\\GAMES\\README.TXT\\FILE.TXT", &file));
  EXPECT_FALSE(FileCreate("C:\\GAMES\\", &file));
  // The refused create left the read-only file's text as it was.
  EXPECT_EQ(ReadHostFile('C', "GAMES/LOCKED.TXT"), "locked");
  EXPECT_TRUE(fs::is_directory(HostFile('C', "GAMES/SFX.EXE")));
}

TEST_F(HostFilesTest, OpeningForReadingTakesReadOnlyFilesButNoDirectories) {
  FileHandle file;
  ASSERT_TRUE(FileOpenRead("C:\\GAMES\\LOCKED.TXT", &file));
  EXPECT_EQ(Read(file, 100), "locked");
  // done starts at 1 so that the check below proves the refused write sets it to 0.
  uint16_t done = 1;
  EXPECT_FALSE(FileWrite(file, "x", 1, &done));
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(FileClose(file));

  // Directories are refused whether named like a file or not, and so is a missing file.
  EXPECT_FALSE(FileOpenRead("C:\\GAMES\\SFX.EXE", &file));
  EXPECT_FALSE(FileOpenRead("C:\\GAMES", &file));
  EXPECT_FALSE(FileOpenRead("C:\\GAMES\\MISSING.TXT", &file));
}

TEST_F(HostFilesTest, DeletingRefusesReadOnlyFilesAndDirectories) {
  // The mixed-case name reaches the upper-case host file.
  EXPECT_TRUE(FileDelete("C:\\Games\\ReadMe.Txt"));
  EXPECT_FALSE(fs::exists(HostFile('C', "GAMES/README.TXT")));
  // The second delete finds nothing left to remove.
  EXPECT_FALSE(FileDelete("C:\\GAMES\\README.TXT"));
  EXPECT_FALSE(FileDelete("C:\\GAMES\\LOCKED.TXT"));
  EXPECT_FALSE(FileDelete("C:\\GAMES\\SFX.EXE"));
  EXPECT_TRUE(fs::exists(HostFile('C', "GAMES/LOCKED.TXT")));
  EXPECT_TRUE(fs::exists(HostFile('C', "GAMES/SFX.EXE")));
}

TEST_F(HostFilesTest, HandlesAreValidFromOpeningToClosing) {
  FileHandle file;
  ASSERT_TRUE(FileOpenRead("C:\\GAMES\\README.TXT", &file));
  EXPECT_TRUE(FileClose(file));
  // After the first close the handle is refused by close, read and seek; 0 and -1 are refused by
  // close as well.
  EXPECT_FALSE(FileClose(file));
  char byte;
  uint16_t done;
  int32_t position;
  EXPECT_FALSE(FileRead(file, &byte, 1, &done));
  EXPECT_FALSE(FileSeek(file, 0, kSeekFromStart, &position));
  EXPECT_FALSE(FileClose(0));
  EXPECT_FALSE(FileClose(-1));
}

TEST_F(HostFilesTest, AllFilesCloseAtOnce) {
  FileHandle first, second;
  ASSERT_TRUE(FileOpenRead("C:\\GAMES\\README.TXT", &first));
  ASSERT_TRUE(FileCreate("C:\\GAMES\\NEW.TXT", &second));
  // CloseAllFiles ends both the handle opened for reading and the created one.
  host::CloseAllFiles();
  EXPECT_FALSE(FileClose(first));
  EXPECT_FALSE(FileClose(second));
}

TEST_F(HostFilesTest, BlocksAreReadAndWrittenWhole) {
  FarBlock block;
  ASSERT_TRUE(AllocateBlock(32768, &block));
  // 32768 bytes are 16384 two-byte cells, so this fills the block with "abab...".
  FillCells(block, 16384, 'a', 'b');
  FileHandle file;
  ASSERT_TRUE(FileCreate("C:\\BIG.DAT", &file));
  uint16_t done = 0;
  EXPECT_TRUE(FileWriteBlock(file, block, 32768, &done));
  EXPECT_EQ(done, 32768);
  // Four bytes back from the 32768-byte end is 32764; the last four bytes are "abab".
  EXPECT_EQ(Seek(file, -4, kSeekFromEnd), 32764);
  // Six 'x' bytes mark where the read stops: asking for 32768 gets only the 4 bytes left, so bytes
  // 0 to 3 become "abab" and bytes 4 and 5 stay "xx".
  FillCells(block, 3, 'x', 'x');
  EXPECT_TRUE(FileReadBlock(file, block, 32768, &done));
  EXPECT_EQ(done, 4);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(block.address), "ababxx", 6), 0);
  EXPECT_TRUE(FileClose(file));
  FreeBlock(block);
}

TEST_F(HostFilesTest, WritingNothingCutsTheFileAtThePosition) {
  FileHandle file;
  ASSERT_TRUE(FileCreate("C:\\CUT.DAT", &file));
  Write(file, "0123456789");
  Seek(file, 4, kSeekFromStart);
  // done starts at 1 to show that the empty write reports 0.
  uint16_t done = 1;
  EXPECT_TRUE(FileWrite(file, "", 0, &done));
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(FileClose(file));
  // A write of zero bytes sets the end of the file at the current position: ten bytes cut at 4
  // leave "0123".
  EXPECT_EQ(ReadHostFile('C', "CUT.DAT"), "0123");
}

// One lookup: the path, the attribute mask, and whether an entry should be found.
struct FindCase {
  const char* path;
  uint8_t mask;
  bool found;
};

TEST_F(HostFilesTest, FindFirstMatchesFilesWithAnyMaskAndDirectoriesOnlyWhenAskedFor) {
  // Files are found under any mask, 0x00 too; directories only when the mask has bit 0x10, which
  // 0x06 lacks. Paths through a file, a missing parent, a trailing backslash and a bare drive root
  // find nothing.
  const FindCase cases[] = {
      {"C:\\GAMES\\README.TXT", 0x00, true},
      {"C:\\GAMES\\README.TXT", 0x10, true},
      {"C:\\GAMES\\README.TXT", 0x3F, true},
      {"C:\\GAMES\\LOCKED.TXT", 0x00, true},
      {"c:\\games\\readme.txt", 0x00, true},
      {"C:\\GAMES", 0x00, false},
      {"C:\\GAMES", 0x06, false},
      {"C:\\GAMES", 0x10, true},
      {"C:\\GAMES", 0x3F, true},
      {"C:\\GAMES\\SFX.EXE", 0x3F, true},
      {"C:\\GAMES\\MISSING.TXT", 0x3F, false},
      {"C:\\NOWHERE\\README.TXT", 0x3F, false},
      {"C:\\GAMES\\README.TXT\\X", 0x3F, false},
      {"C:\\GAMES\\", 0x3F, false},
      {"C:\\", 0x3F, false},
  };
  for (const FindCase& c : cases) {
    // The message names the path and mask, as the loop goes on after a failed case.
    EXPECT_EQ(FindFirstEntry(c.path, c.mask), c.found) << c.path << " mask " << int{c.mask};
  }
}

TEST_F(HostFilesTest, MakeDirectoryWantsANewNameInAnExistingDirectory) {
  EXPECT_TRUE(MakeDirectory("C:\\GAMES\\NEW"));
  EXPECT_TRUE(fs::is_directory(HostFile('C', "GAMES/NEW")));
  // The mixed-case parent "c:\games\new" reaches the directory just made, and the new level keeps
  // the case it was given, "Deeper".
  EXPECT_TRUE(MakeDirectory("c:\\games\\new\\Deeper"));
  EXPECT_TRUE(fs::is_directory(HostFile('C', "GAMES/NEW/Deeper")));

  // Refused: a name that exists as a directory or as a file, a missing parent, and the root.
  EXPECT_FALSE(MakeDirectory("C:\\GAMES\\NEW"));
  EXPECT_FALSE(MakeDirectory("C:\\GAMES\\README.TXT"));
  EXPECT_FALSE(MakeDirectory("C:\\MISSING\\NEW"));
  EXPECT_FALSE(MakeDirectory("C:\\"));
}

}  // namespace
