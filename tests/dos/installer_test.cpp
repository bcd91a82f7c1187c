// INSTALL.EXE in test mode under DOSBox: installers made by `tailpack pack`
// from the DOS stub, products whose archive piece is SFXSTUB.EXE with a ZIP.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dosbox_test.h"
#include "zip_maker.h"
#include "support/error_log.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

const std::string kInfo = "TDS\r\nSample Game\r\n1.0\r\n1000\r\nGAME\r\nGAME.EXE\r\nREADME\r\n0\r\n0\r\n";

class InstallerInDosBox : public DosBoxTest {
 protected:
  // Packs INSTALL.EXE onto drive C: with a backdrop, the info member and the
  // given further members, which may replace the info member.
  void PackInstaller(const std::map<std::string, std::string>& members) {
    std::map<std::string, std::string> all = {{"INSTALL.BIN", std::string(4000, '\x07')}, {"GAME.X00", kInfo}};
    for (const auto& [name, content] : members) all[name] = content;
    ASSERT_TRUE(dos_test::PackInstaller(Drive(), {all.begin(), all.end()}));
  }

  // Runs the installer in test mode with the given arguments; C:\ is the
  // source directory, so an error log lands in the root.
  void RunInstaller(const std::string& arguments) {
    ASSERT_TRUE(Drive().Run(RecordExitCode("INSTALL /T " + arguments + " C:\\", "C:\\CODE.TXT") + "cd >C:\\CWD.TXT\n"))
        << "DOSBox did not finish";
  }

  // A 360 KB floppy image with the given files (DOS paths below the root, a
  // trailing "/" for a directory), mounted as D:.
  fs::path MountFloppy(const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path image = Drive().Scratch("floppy.img");
    EXPECT_EQ(Tool("mkfs.fat -C '" + image.string() + "' 360"), 0);
    for (const auto& [name, content] : files) {
      if (name.ends_with("/")) {
        EXPECT_EQ(Tool("mmd -i '" + image.string() + "' ::" + name.substr(0, name.size() - 1)), 0);
        continue;
      }
      const fs::path host = Drive().Scratch("floppy_file");
      WriteHostFile(host, content);
      EXPECT_EQ(Tool("mcopy -i '" + image.string() + "' '" + host.string() + "' ::" + name), 0);
    }
    Drive().AddMount("imgmount d " + image.string() + " -t floppy");
    return image;
  }

  // A file on the image, if it is there.
  std::optional<std::string> ImageFile(const fs::path& image, const std::string& name) {
    const fs::path host = Drive().Scratch("from_floppy");
    fs::remove(host);
    if (Tool("mcopy -n -i '" + image.string() + "' ::" + name + " '" + host.string() + "'") != 0) return std::nullopt;
    return ReadHostFile(host);
  }

  // The file system on the image is whole: no lost clusters, no broken chains.
  bool ImageIsConsistent(const fs::path& image) { return Tool("fsck.fat -n '" + image.string() + "'") == 0; }

  static int Tool(const std::string& command) {
    return std::system(("MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1").c_str());
  }

  int ExitCode() { return Drive().ExitCode("CODE.TXT"); }
  std::string File(std::string_view relative) { return ReadHostFile(Drive().Path(relative)); }
  std::string ErrorLog() { return File("ERROR.LOG"); }

  static std::string Log(const std::string& line1, const std::string& line2) {
    return ErrorLogText(1, line1, line2);
  }
};

TEST_F(InstallerInDosBox, TestModeInstallsTheProductAndStaysInTheTarget) {
  const std::string level = PseudoRandomBytes(40000, 12345);
  PackInstaller({{"GAME.Z01", MakeSfx({{"README.TXT", "read me\r\n"}, {"DATA/LEVEL1.DAT", level, true}})}});
  RunInstaller("1 C GAMES");
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(File("GAMES/README.TXT"), "read me\r\n");
  EXPECT_TRUE(SameBytes(File("GAMES/DATA/LEVEL1.DAT"), level));
  EXPECT_TRUE(fs::exists(Drive().Path("GAMES/SFX.EXE"))) << "test mode keeps the extractor";
  EXPECT_FALSE(fs::exists(Drive().Path("ERROR.LOG")));
  EXPECT_EQ(File("CWD.TXT"), "C:\\GAMES\r\n");
}

TEST_F(InstallerInDosBox, ThreeLevelTargetDirectoryIsCreated) {
  PackInstaller({{"GAME.Z01", MakeSfx({{"README.TXT", "deep"}})}});
  RunInstaller("1 C ONE\\TWO\\THREE");
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(File("ONE/TWO/THREE/README.TXT"), "deep");
}

TEST_F(InstallerInDosBox, PiecesAreJoinedInOrderThroughTheCopyBuffer) {
  // A 100 KB extractor in three pieces, each more than one 32 KB block.
  const std::string data = PseudoRandomBytes(100000, 12345);
  const std::string sfx = MakeSfx({{"DATA.BIN", data}});
  const std::size_t third = sfx.size() / 3;
  PackInstaller({{"GAME.X01", sfx.substr(0, third)},
                 {"GAME.X02", sfx.substr(third, third)},
                 {"GAME.Z03", sfx.substr(2 * third)}});
  RunInstaller("1 C GAME");
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_TRUE(SameBytes(File("GAME/SFX.EXE"), sfx));
  EXPECT_TRUE(SameBytes(File("GAME/DATA.BIN"), data));
}

// The table loop over the copy buffer must give zlib's CRC-32 across blocks and pieces.
TEST_F(InstallerInDosBox, JoinedPiecesAreCheckedAgainstTheChecksum) {
  const std::string data = PseudoRandomBytes(100000, 777);
  const std::string sfx = MakeSfx({{"DATA.BIN", data}});
  char line[32];
  std::snprintf(line, sizeof line, "CRC32 %08lX\r\n",
                crc32(0, reinterpret_cast<const Bytef*>(sfx.data()), static_cast<uInt>(sfx.size())));
  const std::size_t half = sfx.size() / 2;
  std::string damaged = sfx.substr(half);
  damaged[40000] ^= 0x01;  // in the second block of the last piece

  PackInstaller({{"GAME.X00", kInfo + line}, {"GAME.X01", sfx.substr(0, half)}, {"GAME.Z02", sfx.substr(half)}});
  RunInstaller("1 C GOOD");
  EXPECT_EQ(ExitCode(), 0) << ErrorLog();
  EXPECT_TRUE(SameBytes(File("GOOD/DATA.BIN"), data));

  PackInstaller({{"GAME.X00", kInfo + line}, {"GAME.X01", sfx.substr(0, half)}, {"GAME.Z02", damaged}});
  RunInstaller("1 C BAD");
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(ErrorLog(), Log("Sorry, the file C:\\INSTALL.EXE is damaged.  You'll need to", "obtain another copy."));
  EXPECT_FALSE(fs::exists(Drive().Path("BAD/SFX.EXE"))) << "the damaged extractor is removed";
  EXPECT_FALSE(fs::exists(Drive().Path("BAD/DATA.BIN"))) << "and never run";
}

TEST_F(InstallerInDosBox, MissingPieceIsLoggedWithExitCode1) {
  PackInstaller({});
  RunInstaller("1 C GAMES");
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(ErrorLog(), Log("Sorry, the file C:\\INSTALL.EXE is damaged.  You'll need to", "obtain another copy."));
}

TEST_F(InstallerInDosBox, DamagedInstallerIsLoggedWithExitCode1) {
  // The stub alone: no member library behind it.
  fs::copy_file(DosProgram("INSTALL.EXE"), Drive().Path("INSTALL.EXE"));
  RunInstaller("1 C GAMES");
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(ErrorLog(), Log("Sorry,  C:\\INSTALL.EXE been damaged.  You will", "need to obtain a replacement copy."));
}

TEST_F(InstallerInDosBox, FailingExtractorIsLoggedWithExitCode1) {
  PackInstaller({{"GAME.Z01", MakeSfx({{"../EVIL.TXT", "escape"}})}});
  RunInstaller("1 C GAMES");
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(ErrorLog(), Log("An error occured while installing these files!  Please check", "the disk and try again."));
  EXPECT_FALSE(fs::exists(Drive().Path("EVIL.TXT")));
  EXPECT_FALSE(fs::exists(Drive().Path("GAMES/SFX.EXE"))) << "the failed extractor is removed";
}

// After a refused start, MS-DOS still reports the return code of the program
// that ran before, here 0: the installer must not take it for the extractor's.
TEST_F(InstallerInDosBox, ExtractorThatDosRefusesToStartIsAFailure) {
  PackInstaller({{"GAME.Z01", ProgramAskingForAllMemory()}});
  fs::copy_file(DosProgram("PROBE.EXE"), Drive().Path("PROBE.EXE"));
  ASSERT_TRUE(Drive().Run("PROBE EXIT 0\n" + RecordExitCode("INSTALL /T 1 C GAMES C:\\", "C:\\CODE.TXT")));
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(ErrorLog(), Log("An error occured while installing these files!  Please check", "the disk and try again."));
  EXPECT_FALSE(fs::exists(Drive().Path("GAMES/SFX.EXE")));
}

const std::string kCopyError1 = "An error occured while installing these files!  Please check";
const std::string kCopyError2 = "the disk and try again.";

TEST_F(InstallerInDosBox, FullDiskLeavesNoPartOfTheExtractor) {
  // An extractor larger than the whole floppy.
  PackInstaller({{"GAME.Z01", MakeSfx({{"DATA.BIN", PseudoRandomBytes(400000, 7)}})}});
  const fs::path image = MountFloppy({{"KEEP.TXT", "kept\r\n"}});
  RunInstaller("1 D GAMES");
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(ErrorLog(), Log(kCopyError1, kCopyError2));
  EXPECT_FALSE(ImageFile(image, "GAMES/SFX.EXE")) << "no part of the extractor is left";
  EXPECT_EQ(ImageFile(image, "KEEP.TXT"), "kept\r\n");
  EXPECT_TRUE(ImageIsConsistent(image));
}

// DOSBox has no write-protected disk image, and it deletes files with the
// read-only attribute; its CD-ROM drives are read-only, files and all.
TEST_F(InstallerInDosBox, DrivesThatCannotBeWritten) {
  PackInstaller({{"GAME.Z01", MakeSfx({{"README.TXT", "new"}})}});
  const fs::path cd = Drive().Scratch("CD");
  WriteHostFile(cd / "GAMES" / "SFX.EXE", "an older extractor");
  Drive().AddMount("mount e " + cd.string() + " -t cdrom");
  ASSERT_TRUE(Drive().Run(RecordExitCode("INSTALL /T 1 E GAMES C:\\", "C:\\CODE1.TXT") + "copy ERROR.LOG LOG1.TXT\n" +
                          RecordExitCode("INSTALL /T 1 E NEW C:\\", "C:\\CODE2.TXT") + "copy ERROR.LOG LOG2.TXT\n" +
                          RecordExitCode("INSTALL /T 1 Q GAMES C:\\", "C:\\CODE3.TXT") + "copy ERROR.LOG LOG3.TXT\n"));
  EXPECT_EQ(Drive().ExitCode("CODE1.TXT"), 1);
  EXPECT_EQ(File("LOG1.TXT"), Log("Error writing to directory E:\\GAMES", "Please look into this problem and try again."));
  EXPECT_EQ(Drive().ExitCode("CODE2.TXT"), 1);
  EXPECT_EQ(File("LOG2.TXT"), Log("Error: Cannot create directory E:\\NEW.", "Check drive E: and try again."));
  // A drive letter that names no drive.
  EXPECT_EQ(Drive().ExitCode("CODE3.TXT"), 1);
  EXPECT_EQ(File("LOG3.TXT"), Log("Error: Cannot create directory Q:\\GAMES.", "Check drive Q: and try again."));
  EXPECT_EQ(ReadHostFile(cd / "GAMES" / "SFX.EXE"), "an older extractor");
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(cd), fs::recursive_directory_iterator()), 2);
}

}  // namespace
}  // namespace dos_test
