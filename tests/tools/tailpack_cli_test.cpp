// Runs the tailpack program itself, as a distributor would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "library_io/file_bytes.h"
#include "library_io/library_reader.h"
#include "program_run.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

class TailpackProgram : public test_support::FolderTest {
 protected:
  ProgramRun Run(const std::string& arguments) const { return RunIn(Folder(), "'" TAILPACK_PROGRAM "' " + arguments); }
};

TEST_F(TailpackProgram, PackWritesAbsoluteOffsetsAndKeepsTheExecutableBit) {
  Write("stub", std::string(3000, 'S'));
  fs::permissions(Path("stub"), fs::perms::owner_exec, fs::perm_options::add);
  Write("game.x00", "TDS\r\n");
  Write("piece", "PIECE");

  const ProgramRun run = Run("pack -s stub -o INSTALL game.x00 GAME.Z01=piece");
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const Bytes installer = ReadFileBytes(Path("INSTALL"));
  const Library library = ReadLibrary(installer);
  EXPECT_EQ(library.entries, (std::vector<MemberEntry>{{"GAME.X00", 5, 3000}, {"GAME.Z01", 5, 3005}}));
  const auto piece = MemberData(installer, library.entries[1]);
  EXPECT_EQ(std::string(piece.begin(), piece.end()), "PIECE");
  EXPECT_NE(fs::status(Path("INSTALL")).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(TailpackProgram, ListShowsOneAlignedLinePerEntry) {
  Write("stub", std::string(1234, 'S'));
  Write("INSTALL.BIN", std::string(4000, ' '));
  Write("a", "x");
  ASSERT_EQ(Run("pack -s stub -o INSTALL INSTALL.BIN A.X00=a").exit_code, 0);

  const ProgramRun run = Run("list INSTALL");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            " #  Name          Size  Offset\n"
            " 1  INSTALL.BIN   4000    1234\n"
            " 2  A.X00            1    5234\n");
}

TEST_F(TailpackProgram, ListRefusesAFileWithoutLibrary) {
  Write("plain", std::string(2000, 'x'));
  const ProgramRun run = Run("list plain");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("plain: no member library"), std::string::npos) << run.output;
}

struct PackRefusal {
  const char* what;
  std::string members;
  const char* message;
};

void PrintTo(const PackRefusal& c, std::ostream* os) { *os << c.what; }

class PackRefusals : public TailpackProgram, public testing::WithParamInterface<PackRefusal> {};

TEST_P(PackRefusals, ExitWithOneAndWriteNothing) {
  Write("stub", "MZ");
  Write("data", "x");
  Write("INSTALL", "old installer");
  std::string many;
  for (int i = 0; i < 65; ++i) many += " M" + std::to_string(i) + "=data";
  const std::string members = GetParam().members == "many" ? many : GetParam().members;

  const ProgramRun run = Run("pack -s stub -o INSTALL" + members);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
  std::ifstream in(Path("INSTALL"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old installer");
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 3)
      << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    TailpackProgram, PackRefusals,
    testing::Values(PackRefusal{"65_members", "many", "65 members"},
                    PackRefusal{"long_name", " ABCDEFGHI.X00=data", "longer than 12"},
                    PackRefusal{"lower_case", " A.X00=data Game.X00=data", "lower-case"},
                    PackRefusal{"repeated_name", " A=data B=data A=stub", "given twice"},
                    PackRefusal{"empty_name", " =data", "empty"},
                    PackRefusal{"missing_file", " A=nothing", "member file nothing does not exist"},
                    PackRefusal{"directory", " A=.", "is not a regular file"}),
    [](const testing::TestParamInfo<PackRefusal>& info) { return std::string(info.param.what); });

TEST_F(TailpackProgram, PackRefusesAMemberBeyondSignedOffsets) {
  Write("stub", "MZ");
  std::filesystem::resize_file(Write("huge", ""), 0x80000000);  // sparse: takes no disk space
  const ProgramRun run = Run("pack -s stub -o INSTALL HUGE.Z01=huge");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("2147483648 bytes"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(Path("INSTALL")));
}

TEST_F(TailpackProgram, PackRefusesAMissingStub) {
  const ProgramRun run = Run("pack -s nostub -o INSTALL A=nothing");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("stub nostub does not exist"), std::string::npos) << run.output;
}

TEST_F(TailpackProgram, ScreenWritesA4000ByteImage) {
  Write("title.txt", "{yellow,blue}╔═╗\n");
  ASSERT_EQ(Run("screen title.txt -o INSTALL.BIN").exit_code, 0);
  const Bytes image = ReadFileBytes(Path("INSTALL.BIN"));
  ASSERT_EQ(image.size(), 4000u);
  EXPECT_EQ((Bytes{image[0], image[1], image[2], image[3], image[160], image[161]}),
            (Bytes{0xC9, 0x1E, 0xCD, 0x1E, ' ', 0x1E}));
}

TEST_F(TailpackProgram, ScreenErrorNamesFileAndLine) {
  Write("title.txt", "ok\nnot ok ☃\n");
  const ProgramRun run = Run("screen title.txt -o INSTALL.BIN");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("title.txt: line 2, column 8: character U+2603"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(Path("INSTALL.BIN")));
}

TEST_F(TailpackProgram, EveryCommandHasHelp) {
  for (const char* command :
       {"build", "verify", "extract", "preview", "list", "pack", "screen", "sfx", "product", "try"}) {
    const ProgramRun run = Run(std::string(command) + " --help");
    EXPECT_EQ(run.exit_code, 0) << command;
    EXPECT_NE(run.output.find("Usage:"), std::string::npos) << command << run.output;
  }
  EXPECT_EQ(Run("pack -s stub").exit_code, 2) << "a wrong command line is no refusal";
}

}  // namespace
}  // namespace tailpack
