// tailpack build, list, extract and verify as a distributor runs them: an installer from
// a manifest, taken apart again, checked, and installed by the host installer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>

#include "library_io/file_bytes.h"
#include "library_io/library_reader.h"
#include "program_run.h"
#include "test_data.h"
#include "tailpack/product_info.h"
#include "tailpack/sfx_archive.h"
#include "tailpack/zip_writer.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder holding two products' sources and a manifest that names them. Tailpack
// runs the tool inside that folder, so relative paths in its arguments and in the manifest resolve
// there.
class BuildTest : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    Write("title.txt", "{yellow,blue}Title screen\n");
    Write("notice.txt", "Notice\n");
    Write("game/GAME.EXE", PseudoRandomBytes(30000, 1));
    Write("game/DATA/LEVEL1.DAT", "level one");
    Write("tool/TOOL.COM", "tool");
    // The second product comes as a ZIP archive.
    const Bytes zip = ZipDirectory(Path("tool"));
    // The ZIP is built from the "tool" folder written just above, so it must come after those
    // Write calls.
    WriteFileBytes(Path("tool.zip"), zip);
    // Three pieces of GAME's extractor, the stub and about 30 KB of archive, whatever the
    // stub's size (an instrumented build makes it many times larger).
    const std::string piece_size = std::to_string((fs::file_size(SfxStubProgram()) + 30000) * 2 / 5);
    // INSTALL_PROGRAM is a string literal joined to its neighbours at compile time. The rest is
    // built with std::string because the stub path and the piece size are only known at run time.
    Write("manifest.toml",
          "installer_stub = '" INSTALL_PROGRAM
          "'\n"
          "extractor_stub = '" +
              SfxStubProgram().string() +
              "'\n"
              "output = \"out/INSTALL\"\n"
              "title_screen = \"title.txt\"\n"
              "notice_screen = \"notice.txt\"\n"
              "[[product]]\nbase = \"GAME\"\ntitle = \"The Game\"\nversion = \"1.0\"\ndirectory = \"GAME\"\n"
              "run = \"GAME.EXE\"\nfiles = \"game\"\npiece_size = " + piece_size + "\n"
              "[[product]]\nbase = \"TOOL\"\ntitle = \"A Tool\"\nrequired_space = 5000\nfiles = \"tool.zip\"\n");
  }
  // The arguments are joined to the program path by one space, so they are split by the same rules
  // as a command line.
  ProgramRun Tailpack(const std::string& arguments) const {
    return RunIn(Folder(), TailpackProgram() + " " + arguments);
  }
};

TEST_F(BuildTest, BuildsAVerifiedInstallerThatListsExtractsAndInstalls) {
  const ProgramRun build = Tailpack("build manifest.toml");
  ASSERT_EQ(build.exit_code, 0) << build.output;
  // There are 8 members: INSTALL.BIN and INSTALL.MSG, then GAME's X00 and three pieces, then
  // TOOL's X00 and Z01.
  EXPECT_NE(build.output.find("out/INSTALL: 2 products, 8 members"), std::string::npos) << build.output;
  // The size and the CRC-32 to publish beside the installer; every row of the products fits
  // an 80-column terminal, however long the title.
  std::ostringstream crc;
  // The CRC is formatted as 8 uppercase, zero-padded hex digits. A CRC of 0x1A2B prints as
  // "00001A2B", as the build is expected to show it.
  crc << std::hex << std::uppercase << std::setfill('0') << std::setw(8) << Crc32(ReadFileBytes(Path("out/INSTALL")));
  EXPECT_NE(build.output.find("\n  " + std::to_string(fs::file_size(Path("out/INSTALL"))) + " bytes, CRC-32 " +
                              crc.str() + "\n"),
            std::string::npos)
      << build.output;
  // The first line is the summary with the output path. The width check starts from the second
  // line, where the product rows are.
  std::istringstream lines(build.output.substr(build.output.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;

  const Bytes installer = ReadFileBytes(Path("out/INSTALL"));
  std::vector<std::string> names;
  for (const MemberEntry& entry : ReadLibrary(installer).entries) names.push_back(entry.name);
  // The expected order is the title and notice members first, then for each product its X00 member
  // and its pieces. The last piece is named with Z instead of X.
  EXPECT_EQ(names, (std::vector<std::string>{"INSTALL.BIN", "INSTALL.MSG", "GAME.X00", "GAME.X01", "GAME.X02",
                                             "GAME.Z03", "TOOL.X00", "TOOL.Z01"}));
  // out/INSTALL takes its permissions from the installer stub, so it can run the way the stub can.
  EXPECT_EQ(fs::status(Path("out/INSTALL")).permissions(), fs::status(INSTALL_PROGRAM).permissions());

  const ProgramRun list = Tailpack("list out/INSTALL");
  // Rows are numbered from 1, so GAME.X01 is the fourth member: after INSTALL.BIN, INSTALL.MSG and
  // GAME.X00.
  EXPECT_NE(list.output.find(" 4  GAME.X01"), std::string::npos) << list.output;

  ASSERT_EQ(Tailpack("extract out/INSTALL TOOL.X00 -o tool.x00").exit_code, 0);
  ASSERT_EQ(Tailpack("extract out/INSTALL TOOL.Z01 -o tool.z01").exit_code, 0);
  const Bytes tool = ReadFileBytes(Path("tool.z01"));
  // TOOL's info member carries the manifest's title and required_space of 5000. The checksum line
  // is computed here from the extracted Z01 bytes.
  EXPECT_EQ(ReadText(Path("tool.x00")),
            "TDS\r\nA Tool\r\n\r\n5000\r\n\r\n\r\n\r\n0\r\n0\r\n" + ChecksumLine(Crc32(tool)) + "\r\n")
      << "the tenth line is the CRC-32 of the extractor";
  std::string joined;
  // The pieces are joined in member order: X01, X02, then Z03.
  for (const char* piece : {"GAME.X01", "GAME.X02", "GAME.Z03"}) {
    ASSERT_EQ(Tailpack(std::string("extract out/INSTALL ") + piece + " -o piece").exit_code, 0);
    joined += ReadText(Path("piece"));
  }
  // Only the first stub-length bytes are compared, because the archive behind the stub is not
  // known byte for byte here.
  EXPECT_EQ(joined.substr(0, fs::file_size(SfxStubProgram())), ReadText(SfxStubProgram()))
      << "the pieces join to the extractor stub with the archive behind it";

  const ProgramRun verify = Tailpack("verify out/INSTALL");
  EXPECT_EQ(verify.exit_code, 0) << verify.output;
  EXPECT_EQ(verify.output, "out/INSTALL: installs 2 products: GAME TOOL\n");

  // drive_c stands in for the installer's drive. Its permissions are copied so that ./INSTALL can
  // be executed.
  fs::create_directories(Path("drive_c"));
  fs::copy_file(Path("out/INSTALL"), Path("drive_c/INSTALL"));
  fs::permissions(Path("drive_c/INSTALL"), fs::status(Path("out/INSTALL")).permissions());
  for (const char* choice : {"1 C GAME", "2 C TOOLS"}) {
    // "/T" is followed by the choice number, drive letter and directory, then 'C:\' quoted for the
    // shell. Standard input from /dev/null leaves no keys to wait for, and the screen output is
    // thrown away.
    const ProgramRun run =
        RunIn(Path("drive_c"), std::string("./INSTALL /T ") + choice + " 'C:\\' </dev/null >/dev/null");
    EXPECT_EQ(run.exit_code, 0) << choice << run.output;
  }
  // Seed 1 reproduces the exact bytes written in SetUp, so this checks the bytes survived
  // splitting and joining.
  EXPECT_EQ(ReadText(Path("drive_c/GAME/GAME.EXE")), PseudoRandomBytes(30000, 1));
  EXPECT_EQ(ReadText(Path("drive_c/GAME/DATA/LEVEL1.DAT")), "level one");
  EXPECT_EQ(ReadText(Path("drive_c/TOOLS/TOOL.COM")), "tool");
}

// A byte flipped in the middle of a piece of the built file: verify names the damage, and
// the installer removes the joined extractor unrun.
TEST_F(BuildTest, AFlippedByteIsReportedByVerifyAndRefusedByTheInstaller) {
  ASSERT_EQ(Tailpack("build --quiet manifest.toml").exit_code, 0);
  const Bytes built = ReadFileBytes(Path("out/INSTALL"));
  struct Case {
    const char* piece;
    const char* choice;
    std::string finding;
    const char* target;  // the product's file that the extractor would have written
  };
  const Case cases[] = {
      {"GAME.X02", "1 C GAME", "product GAME: one of the pieces GAME.X01, GAME.X02 and GAME.Z03 is damaged",
       "GAME/GAME.EXE"},
      {"TOOL.Z01", "2 C TOOLS", "product TOOL: piece TOOL.Z01 is damaged", "TOOLS/TOOL.COM"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so only its own piece carries a flipped byte.
    Bytes damaged = built;
    for (const MemberEntry& entry : ReadLibrary(built).entries)
      if (entry.name == c.piece) damaged[std::size_t(entry.offset + entry.size / 2)] ^= 0x01;
    // The drive is rebuilt for each case, so files or logs from the previous case cannot satisfy
    // the checks.
    fs::remove_all(Path("drive_c"));
    fs::create_directories(Path("drive_c"));
    WriteFileBytes(Path("drive_c/INSTALL"), damaged);
    fs::permissions(Path("drive_c/INSTALL"), fs::status(Path("out/INSTALL")).permissions());

    const ProgramRun verify = Tailpack("verify --quiet drive_c/INSTALL");
    EXPECT_EQ(verify.exit_code, 1) << c.piece;
    EXPECT_NE(verify.output.find(c.finding), std::string::npos) << verify.output;

    const ProgramRun run =
        RunIn(Path("drive_c"), std::string("./INSTALL /T ") + c.choice + " 'C:\\' </dev/null >/dev/null");
    EXPECT_EQ(run.exit_code, 1) << c.piece;
    // The log line shows the choice digit, c.choice[0], e.g. "choice:1". The message names the
    // installer as A:\INSTALL whatever its host path.
    EXPECT_EQ(ReadText(Path("drive_c/error.log")),
              "Error installing pkg: choice:" + std::string(1, c.choice[0]) +
                  "\r\n   Sorry, the file A:\\INSTALL is damaged.  You'll need to\r\n   obtain another copy.\r\n")
        << c.piece;
    EXPECT_FALSE(fs::exists(Path(std::string("drive_c/") + c.target))) << c.piece << ": the extractor never ran";
    // The joined extractor, sfx.exe in the product's directory, must be gone too, not just the
    // product's files.
    EXPECT_FALSE(fs::exists(Path("drive_c/" + fs::path(c.target).parent_path().string() + "/sfx.exe"))) << c.piece;
  }
}

// -o and --target given on the command line override the manifest's output, and --quiet leaves the
// output empty even on success.
TEST_F(BuildTest, TargetAndOutputOnTheCommandLineWinAndQuietPrintsNothing) {
  const ProgramRun build = Tailpack("build --quiet --target host -o other manifest.toml");
  EXPECT_EQ(build.exit_code, 0) << build.output;
  EXPECT_EQ(build.output, "");
  EXPECT_TRUE(fs::exists(Path("other")));
  EXPECT_FALSE(fs::exists(Path("out/INSTALL")));
}

// The manifest's output is its own target's installer: a build for the other target
// must not land on it, unless -o names where it goes.
TEST_F(BuildTest, AnotherTargetNeedsItsOwnOutput) {
  // The first manifest has no target line, so the build targets the host installer. The second
  // puts a target line first, which moves the output line from 3 to 4. Column 10 is where the
  // value starts after `output = `.
  const struct {
    const char* manifest_target;
    const char* output;
    const char* target;
    std::string refusal;
  } cases[] = {
      {"", "out/INSTALL", "dos",
       "target.toml:3:10: output \"out/INSTALL\" is this manifest's host installer; --target dos would write "
       "the MS-DOS one over it: name its file with -o"},
      {"target = \"dos\"\n", "out/INSTALL.EXE", "host",
       "target.toml:4:10: output \"out/INSTALL.EXE\" is this manifest's MS-DOS installer; --target host would "
       "write the host one over it: name its file with -o"},
  };
  const std::string manifest = ReadText(Path("manifest.toml"));
  for (const auto& c : cases) {
    std::string text = manifest;
    // 22 is the length of `output = "out/INSTALL"`: 6 + 3 for " = " + 2 quotes + 11.
    text.replace(text.find("output = \"out/INSTALL\""), 22, std::string("output = \"") + c.output + "\"");
    Write("target.toml", c.manifest_target + text);
    // "out" is removed first, so the check below shows that a refused build creates nothing.
    fs::remove_all(Path("out"));
    const ProgramRun refused = Tailpack(std::string("build --target ") + c.target + " target.toml");
    EXPECT_EQ(refused.exit_code, 1) << refused.output;
    EXPECT_NE(refused.output.find(c.refusal), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(Path("out")));
    // With -o the same build is no longer refused for this reason; only the absence of that
    // message is checked.
    const ProgramRun named = Tailpack(std::string("build --target ") + c.target + " -o other.EXE target.toml");
    EXPECT_EQ(named.output.find("is this manifest's"), std::string::npos) << named.output;
  }
}

TEST_F(BuildTest, AMistakeLeavesTheOutputAsItWas) {
  fs::create_directories(Path("out"));
  Write("out/INSTALL", "the installer of yesterday");
  Write("manifest.toml", ReadText(Path("manifest.toml")) +
                             "[[product]]\nbase = \"BIG\"\ntitle = \"Big\"\nfiles = \"game\"\npiece_size = 100\n");

  const ProgramRun build = Tailpack("build manifest.toml");
  EXPECT_EQ(build.exit_code, 1);
  EXPECT_NE(build.output.find("tailpack: manifest.toml:23:14: product BIG: the extractor of "), std::string::npos)
      << build.output;
  EXPECT_EQ(ReadText(Path("out/INSTALL")), "the installer of yesterday");
  // A single entry in "out" means the failed build left neither a new installer nor a half-written
  // temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), fs::directory_iterator()), 1) << "no temporary file";
}

TEST_F(BuildTest, VerifyReportsEveryFindingAndFailsOnErrors) {
  ASSERT_EQ(Tailpack("build -q manifest.toml").exit_code, 0);
  // A title of 45 characters is cut in the menu: a warning, and the product still installs.
  Write("info", "TDS\r\n" + std::string(45, 'T') + "\r\n\r\n0\r\n\r\n\r\n\r\n0\r\n0\r\n");
  Write("screen", std::string(4000, ' '));
  ASSERT_EQ(Tailpack("sfx -o new.sfx game").exit_code, 0);
  // The "broken" installer is packed by hand from three members, so verify sees a library that the
  // build command never made.
  ASSERT_EQ(
      Tailpack("pack -s '" INSTALL_PROGRAM "' -o broken INSTALL.BIN=screen NEW.X00=info NEW.Z01=new.sfx").exit_code, 0);
  const ProgramRun good = Tailpack("verify broken");
  EXPECT_EQ(good.exit_code, 0) << good.output;
  EXPECT_NE(good.output.find("broken: warning: info member \"NEW.X00\": the title"), std::string::npos) << good.output;
  // -q suppresses warnings as well, so a run with only warnings prints nothing.
  EXPECT_EQ(Tailpack("verify -q broken").output, "");

  Bytes file = ReadFileBytes(Path("out/INSTALL"));
  // Dropping the last 3 bytes is enough for verify to find no member library, as the expected text
  // shows.
  file.resize(file.size() - 3);
  WriteFileBytes(Path("cut"), file);
  const ProgramRun cut = Tailpack("verify cut");
  EXPECT_EQ(cut.exit_code, 1);
  EXPECT_EQ(cut.output,
            "cut: error: the installer finds no member library: no marker \"JuNX\" in the last 1280 bytes of the file\n"
            "tailpack: cut: 1 error found\n");
}

TEST_F(BuildTest, ExtractRefusesAnUnknownMember) {
  ASSERT_EQ(Tailpack("build -q manifest.toml").exit_code, 0);
  const ProgramRun run = Tailpack("extract out/INSTALL GAME.Z09 -o x");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("no member \"GAME.Z09\""), std::string::npos) << run.output;
  // A refused extract leaves no output file behind.
  EXPECT_FALSE(fs::exists(Path("x")));
}

}  // namespace
}  // namespace tailpack
