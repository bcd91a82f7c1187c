// tailpack's command line refused in its own words, in one form for every command:
// a line no command takes ends with exit code 2 and "tailpack[ COMMAND]: what is
// wrong; see tailpack[ COMMAND] --help"; a refusal of the files ends with 1 and
// "tailpack: reason". An output that is one of the inputs is refused before
// anything is written, so the inputs stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// output is the full combined text the program prints; the test adds the final newline itself.
struct CommandLineCase {
  const char* arguments;
  int exit_code;
  std::string output;  // the whole of standard output and error
};

// Shows each parameter as its command line in gtest's failure messages, instead of the struct's
// raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << "tailpack " << c.arguments; }

class CommandLineRefusals : public testing::TestWithParam<CommandLineCase> {
 protected:
  // The files are made once for the whole suite. Every case either is refused or only reads them,
  // and NameWhatIsWrong checks the files are unchanged afterwards.
  static void SetUpTestSuite() {
    directory_ = UniqueDirectory("tailpack_command_line");
    fs::create_directories(directory_ / "files");
    std::ofstream(directory_ / "files" / "GAME.EXE") << "game";
    std::ofstream(directory_ / "title.txt") << "{white,blue}Title\n";
    std::ofstream(directory_ / "stub") << "stub";
    // The manifest names title.txt, stub (as both stubs) and the files folder. This lets the
    // output cases below point -o at each kind of input.
    std::ofstream(directory_ / "game.toml") << "output = \"INSTALL\"\ntitle_screen = \"title.txt\"\n"
                                               "installer_stub = \"stub\"\nextractor_stub = \"stub\"\n"
                                               "[[product]]\nbase = \"GAME\"\ntitle = \"Game\"\nfiles = \"files\"\n";
  }
  static void TearDownTestSuite() { fs::remove_all(directory_); }

  static std::string Content(const std::string& name) {
    std::ifstream in(directory_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static fs::path directory_;
};

fs::path CommandLineRefusals::directory_;

// The inputs are read before the run, so a refusal that wrote over one of them shows as a
// difference afterwards.
TEST_P(CommandLineRefusals, NameWhatIsWrong) {
  const std::string title = Content("title.txt");
  const std::string manifest = Content("game.toml");
  const std::string stub = Content("stub");
  const ProgramRun run = RunIn(directory_, TailpackProgram() + " " + GetParam().arguments);
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.output;
  // Output is matched whole, so any extra line, such as a second message, fails the case.
  EXPECT_EQ(run.output, GetParam().output + "\n");
  EXPECT_EQ(Content("title.txt"), title);
  EXPECT_EQ(Content("game.toml"), manifest);
  EXPECT_EQ(Content("stub"), stub);
}

// One list is shared by the no-command and unknown-command cases, so both must name the commands
// in the same order.
constexpr const char* kCommands = "the commands are pack, list, screen, sfx, product, build, verify, extract, preview, try";

// Exit code 2 marks a command line no command takes, and 1 marks a refusal of the files. "./stub"
// is still refused as the stub, so inputs are matched by the file they name, not by spelling.
// Tests are named by index because the arguments contain spaces, dashes and quotes that gtest
// names cannot hold.
INSTANTIATE_TEST_SUITE_P(
    TailpackProgram, CommandLineRefusals,
    testing::Values(
        // Usage errors.
        CommandLineCase{"", 2, "tailpack: no command given; " + std::string(kCommands) + "; see tailpack --help"},
        CommandLineCase{"--bogus", 2, "tailpack: unknown option --bogus; see tailpack --help"},
        CommandLineCase{"bogus", 2,
                        "tailpack: unknown command \"bogus\"; " + std::string(kCommands) + "; see tailpack --help"},
        CommandLineCase{"build", 2, "tailpack build: no MANIFEST given; see tailpack build --help"},
        CommandLineCase{"build game.toml --bogus", 2, "tailpack build: unknown option --bogus; see tailpack build --help"},
        CommandLineCase{"build game.toml more.toml", 2,
                        "tailpack build: unexpected argument \"more.toml\"; see tailpack build --help"},
        CommandLineCase{"build game.toml --target win", 2,
                        "tailpack build: --target must be host or dos, not \"win\"; see tailpack build --help"},
        CommandLineCase{"build game.toml --compression max", 2,
                        "tailpack build: --compression must be best, fast or store, not \"max\"; see tailpack build --help"},
        CommandLineCase{"build game.toml --threads 0", 2,
                        "tailpack build: --threads must be a number of threads from 1 to 9999, not \"0\"; see tailpack "
                        "build --help"},
        CommandLineCase{"build game.toml -o", 2, "tailpack build: --output needs a value; see tailpack build --help"},
        CommandLineCase{"pack -o INSTALL title.txt", 2, "tailpack pack: no --stub given; see tailpack pack --help"},
        CommandLineCase{"preview title.txt", 2,
                        "tailpack preview: give -o FILE.png for a picture, or --terminal; see tailpack preview --help"},
        CommandLineCase{"product --base GAME --extractor stub --bytes 1e3", 2,
                        "tailpack product: --bytes must be a whole number of bytes from 0 to 2147483647, not \"1e3\"; "
                        "see tailpack product --help"},
        // Missing files, the same in every command.
        CommandLineCase{"build nosuch.toml", 1, "tailpack: nosuch.toml does not exist"},
        CommandLineCase{"list nosuch", 1, "tailpack: nosuch does not exist"},
        CommandLineCase{"verify nosuch", 1, "tailpack: nosuch does not exist"},
        CommandLineCase{"verify files", 1, "tailpack: files is a folder, not a file"},
        CommandLineCase{"screen nosuch.txt -o OUT.BIN", 1, "tailpack: nosuch.txt does not exist"},
        // Outputs that would destroy an input.
        CommandLineCase{"build game.toml -o game.toml", 1,
                        "tailpack: game.toml: the output game.toml is the manifest game.toml, which writing it would "
                        "destroy; name another output file"},
        CommandLineCase{"build game.toml -o title.txt", 1,
                        "tailpack: game.toml: the output title.txt is the title_screen title.txt, which writing it "
                        "would destroy; name another output file"},
        CommandLineCase{"build game.toml -o ./stub", 1,
                        "tailpack: game.toml: the output ./stub is the installer_stub stub, which writing it would "
                        "destroy; name another output file"},
        CommandLineCase{"build game.toml -o files/INSTALL", 1,
                        "tailpack: game.toml: the output files/INSTALL lies in the files files, which the build reads; "
                        "name an output file outside it"},
        CommandLineCase{"build game.toml -o ''", 1, "tailpack: game.toml: -o names no file: its name is empty"},
        CommandLineCase{"build game.toml --target dos", 1,
                        "tailpack: game.toml:1:10: output \"INSTALL\" is this manifest's host installer; --target dos "
                        "would write the MS-DOS one over it: name its file with -o"},
        CommandLineCase{"build game.toml --target dos -o INSTALL", 1,
                        "tailpack: game.toml: -o \"INSTALL\" has no .EXE, which MS-DOS needs to run the installer; "
                        "give -o NAME.EXE for the MS-DOS installer"},
        CommandLineCase{"pack -s stub -o stub title.txt", 1,
                        "tailpack: the output stub is the stub stub, which writing it would destroy; name another "
                        "output file"},
        CommandLineCase{"screen title.txt -o title.txt", 1,
                        "tailpack: the output title.txt is the text title.txt, which writing it would destroy; name "
                        "another output file"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return "case" + std::to_string(info.index); });

TEST(TailpackVersion, IsPrintedWithExitCodeZero) {
  // Only the version text and exit code are checked, so any folder works as the working directory.
  const ProgramRun run = RunIn(testing::TempDir(), TailpackProgram() + " --version");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "tailpack 1.0\n");
}

}  // namespace
}  // namespace tailpack
