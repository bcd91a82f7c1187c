// INSTALL.EXE in test mode under DOSBox: installers made by `tailpack pack`
// from the DOS stub, products whose archive piece is SFXSTUB.EXE with a ZIP.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "dosbox_test.h"
#include "zip_maker.h"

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
    std::string command = "'" TAILPACK_PROGRAM "' pack -s '" + DosProgram("INSTALL.EXE").string() + "' -o '" +
                          Drive().Path("INSTALL.EXE").string() + "'";
    for (const auto& [name, content] : all) {
      const fs::path file = Drive().Scratch("members") / name;
      WriteHostFile(file, content);
      command += " '" + name + "=" + file.string() + "'";
    }
    ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
  }

  // Runs the installer in test mode with the given arguments; C:\ is the
  // source directory, so an error log lands in the root.
  void RunInstaller(const std::string& arguments) {
    ASSERT_TRUE(Drive().Run(RecordExitCode("INSTALL /T " + arguments + " C:\\", "C:\\CODE.TXT") + "cd >C:\\CWD.TXT\n"))
        << "DOSBox did not finish";
  }

  int ExitCode() { return Drive().ExitCode("CODE.TXT"); }
  std::string File(std::string_view relative) { return ReadHostFile(Drive().Path(relative)); }
  std::string ErrorLog() { return File("ERROR.LOG"); }

  static std::string Log(const std::string& line1, const std::string& line2) {
    return "Error installing pkg: choice:1\r\n   " + line1 + "\r\n   " + line2 + "\r\n";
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
}

}  // namespace
}  // namespace dos_test
