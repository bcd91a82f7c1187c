// A DOS installer made entirely by tailpack: `sfx --dos` turns a product folder into
// SFXSTUB.EXE with the archive (and the host trailer, which the DOS extractor passes
// over), `product` splits it into pieces, `pack` puts them behind INSTALL.EXE. Installed
// in test mode under DOSBox, the folder must come out as it went in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dosbox_test.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

// Deterministic bytes from a linear congruential generator seeded with 4242; unsigned arithmetic
// wraps modulo 2^32, so every run gives the same data. Each byte is one of the eight letters 'A'
// to 'H', taken from the state's upper bits because the low bits of such a generator repeat with
// short periods.
std::string Pattern(std::size_t size) {
  std::string bytes(size, 0);
  unsigned value = 4242;
  for (char& c : bytes) {
    value = value * 1103515245 + 12345;
    c = static_cast<char>('A' + (value >> 16) % 8);  // compressible, but not trivially
  }
  return bytes;
}

class TailpackProductInDosBox : public DosBoxTest {
 protected:
  void Tailpack(const std::string& arguments) {
    // The tool runs inside the scratch folder, so the relative names in the arguments resolve
    // there; TAILPACK_PROGRAM is a string literal joined to its neighbours at compile time.
    const std::string command = "cd '" + Drive().Scratch("").string() + "' && '" TAILPACK_PROGRAM "' " + arguments;
    // On failure, the message shows the command and everything the tool printed, captured in
    // tailpack.log.
    ASSERT_EQ(std::system((command + " >tailpack.log 2>&1").c_str()), 0)
        << command << "\n" << ReadHostFile(Drive().Scratch("tailpack.log"));
  }
};

TEST_F(TailpackProductInDosBox, FolderPackedForDosIsInstalledInTestMode) {
  // 60000 bytes of level data, alongside an empty SAVES directory, check that both file contents
  // and bare folders survive the round trip.
  const std::string level = Pattern(60000);
  WriteHostFile(Drive().Scratch("game/README.TXT"), "Read me.\r\n");
  WriteHostFile(Drive().Scratch("game/GAME.EXE"), "MZ not really a game");
  WriteHostFile(Drive().Scratch("game/DATA/LEVEL1.DAT"), level);
  fs::create_directories(Drive().Scratch("game/SAVES"));
  WriteHostFile(Drive().Scratch("title.txt"), "{white,blue}Tailpack for DOS\n");

  Tailpack("sfx --dos -o game.sfx game");
  Tailpack("product --base GAME --title 'The Game' --bytes 100000 --directory GAME --run GAME.EXE "
           "--extractor game.sfx --piece-size 8K --out-dir members");
  Tailpack("screen title.txt -o members/INSTALL.BIN");
  std::string pack = "pack -s '" + DosProgram("INSTALL.EXE").string() + "' -o '" +
                     Drive().Path("INSTALL.EXE").string() + "'";
  // Members are passed in directory-iteration order, which the filesystem library leaves
  // unspecified.
  for (const auto& member : fs::directory_iterator(Drive().Scratch("members")))
    pack += " 'members/" + member.path().filename().string() + "'";
  Tailpack(pack);
  // With 8K pieces, the extractor is split over at least three pieces.
  ASSERT_TRUE(fs::exists(Drive().Scratch("members/GAME.X02"))) << "the extractor spans several pieces";

  ASSERT_TRUE(Drive().Run(RecordExitCode("INSTALL /T 1 C GAMES\\GAME C:\\", "C:\\CODE.TXT")));
  EXPECT_EQ(Drive().ExitCode("CODE.TXT"), 0);
  EXPECT_EQ(ReadHostFile(Drive().Path("GAMES/GAME/README.TXT")), "Read me.\r\n");
  EXPECT_EQ(ReadHostFile(Drive().Path("GAMES/GAME/GAME.EXE")), "MZ not really a game");
  EXPECT_TRUE(SameBytes(ReadHostFile(Drive().Path("GAMES/GAME/DATA/LEVEL1.DAT")), level));
  EXPECT_TRUE(fs::is_directory(Drive().Path("GAMES/GAME/SAVES")));
  // SameBytes compares the installed extractor with game.sfx as it was before `product` split it.
  EXPECT_TRUE(SameBytes(ReadHostFile(Drive().Path("GAMES/GAME/SFX.EXE")), ReadHostFile(Drive().Scratch("game.sfx"))))
      << "test mode keeps the joined extractor";
  EXPECT_FALSE(fs::exists(Drive().Path("ERROR.LOG")));
}

TEST_F(TailpackProductInDosBox, ArchiveWithTheLongestCommentIsFoundBehindTheTrailer) {
  WriteHostFile(Drive().Scratch("long/README.TXT"), "Read me.\r\n");
  ASSERT_EQ(std::system(("cd '" + Drive().Scratch("long").string() + "' && zip -q ../long.zip README.TXT").c_str()), 0);
  std::string zip = ReadHostFile(Drive().Scratch("long.zip"));
  // A ZIP file without a comment ends with the two-byte little-endian comment length. Setting it
  // to FFFFh and appending that many bytes makes the end record sit as far from the file's end as
  // the format allows.
  zip[zip.size() - 2] = '\xFF';  // comment length 65,535
  zip[zip.size() - 1] = '\xFF';
  zip.append(65535, 'c');
  WriteHostFile(Drive().Scratch("long.zip"), zip);
  Tailpack("sfx --dos -o '" + Drive().Path("LONG.EXE").string() + "' long.zip");

  ASSERT_TRUE(Drive().Run(RecordExitCode("LONG", "C:\\CODE.TXT")));
  EXPECT_EQ(Drive().ExitCode("CODE.TXT"), 0);
  EXPECT_EQ(ReadHostFile(Drive().Path("README.TXT")), "Read me.\r\n");
}

}  // namespace
}  // namespace dos_test
