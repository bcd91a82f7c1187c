// `make dos-demo` without its window: scripts/dos_demo.sh builds the DOS demo installer
// from demo/ and tries it with `tailpack try --dos --keys`, typing what a person would.
// All three products are installed, Ledger Pro's help program read, the installer left;
// then the installed Starfall and Paintbox are started as the success screen says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "dosbox_test.h"
#include "keyfeed_files.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

// Past the notice; Ledger Pro onto C:\LEDGER, creating it, and its instructions read;
// Starfall onto C:\GAMES\STARFALL; Paintbox onto C:\ART\PAINTBOX; then out through Esc twice.
constexpr const char* kKeys =
    "{Space}\n"
    "2{Enter}{Enter}{Enter}yy{Space}\n"
    "1{Enter}{Enter}{Enter}y{Space}\n"
    "3{Enter}{Enter}{Enter}y{Space}\n"
    "{Esc}{Esc}\n";
constexpr std::size_t kKeyCount = 22;

// Every file below root by its relative name, with its content.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file()) files[item.path().lexically_relative(root).generic_string()] = ReadHostFile(item.path());
  return files;
}

// The scratch folder that tailpack try named in its last line, "  rm -r 'PATH'".
fs::path ScratchFolder(const std::string& output) {
  const std::size_t start = output.rfind("rm -r '");
  if (start == std::string::npos) return {};
  const std::size_t end = output.find('\'', start + 7);
  return output.substr(start + 7, end - start - 7);
}

TEST(DosDemo, ProductsAreInstalledAndRunAsTheSuccessScreenSays) {
  if (!DosBoxInstalled()) GTEST_SKIP() << kNoDosBox;
  const fs::path out = fs::path(testing::TempDir()) / ("dos_demo_" + std::to_string(getpid()));
  fs::remove_all(out);
  fs::create_directories(out / "tmp");
  WriteHostFile(out / "keys.txt", kKeys);
  const std::string build = fs::path(TAILPACK_PROGRAM).parent_path().string();
  // The script's own folder, which it empties first, beside the scratch and the keys.
  const std::string command = "TMPDIR='" + (out / "tmp").string() + "' '" TAILPACK_SOURCE_DIR
                              "/scripts/dos_demo.sh' --out '" + (out / "demo").string() + "' --keys '" +
                              (out / "keys.txt").string() + "' '" + build + "' >'" + (out / "log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadHostFile(out / "log");
  const std::string output = ReadHostFile(out / "log");
  EXPECT_NE(output.find("The installer ended with exit code 0."), std::string::npos) << output;
  EXPECT_TRUE(std::regex_search(output, std::regex("\n  LEDGER +Ledger Pro Household Accounts +3 ")))
      << "Ledger Pro in the three pieces that the notice names\n" << output;
  const fs::path scratch = ScratchFolder(output);
  ASSERT_TRUE(fs::is_directory(scratch / "C")) << output;

  const std::vector<ScreenDump> screens = ReadScreenDumps(ReadHostFile(scratch / "D/SCREENS.BIN"));
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().kind, 'X');
  EXPECT_EQ(screens.back().exit_code, 0);
  EXPECT_NE(screens.back().text.find("Thank you."), std::string::npos) << screens.back().text;
  std::size_t key_reads = 0;
  bool help_shown = false;
  for (const ScreenDump& screen : screens) {
    if (screen.kind != 'K') continue;
    ++key_reads;
    help_shown = help_shown || screen.text.find("Press any key to return to the installer...") != std::string::npos;
  }
  EXPECT_EQ(key_reads, kKeyCount) << "every key read, none left over";
  EXPECT_TRUE(help_shown) << "the help program waited for its key";

  // The products' folders as the DOS demo has them, with its programs built for DOS; no
  // extractor is left behind.
  const fs::path demo = out / "demo/work/demo/products";
  std::map<std::string, std::string> expected;
  for (const auto& [name, content] : Files(demo / "STARFALL/files")) expected["GAMES/STARFALL/" + name] = content;
  for (const auto& [name, content] : Files(demo / "LEDGER/files")) expected["LEDGER/" + name] = content;
  for (const auto& [name, content] : Files(demo / "PAINTBOX/files")) expected["ART/PAINTBOX/" + name] = content;
  EXPECT_EQ(Files(scratch / "C"), expected);
  for (const char* program : {"GAMES/STARFALL/STARFALL.EXE", "ART/PAINTBOX/PAINTBOX.EXE", "LEDGER/HELPME.EXE"})
    EXPECT_NE(expected[program].substr(0, 2), "#!") << program << ": the DOS build, not the host demo's script";

  // At the DOS prompt, as the success screens said: Starfall flies until a key, Paintbox
  // paints and waits for one; both end with exit code 0.
  DosBoxDrive drive("dos_demo_programs");
  fs::copy(scratch / "C", drive.Path(""), fs::copy_options::recursive);
  fs::copy_file(DosProgram("KEYFEED.EXE"), drive.Path("KEYFEED.EXE"));
  WriteHostFile(drive.Path("KEYS.BIN"), KeyFile({kSpaceKey, kEnterKey}));
  ASSERT_TRUE(drive.Run("C:\\KEYFEED.EXE C:\\KEYS.BIN C:\\SCREENS.BIN\ncd \\GAMES\\STARFALL\n" +
                        RecordExitCode("STARFALL", "C:\\STARFALL.TXT") + "cd \\ART\\PAINTBOX\n" +
                        RecordExitCode("PAINTBOX", "C:\\PAINTBOX.TXT")))
      << "DOSBox did not finish";
  EXPECT_EQ(drive.ExitCode("STARFALL.TXT"), 0);
  EXPECT_EQ(drive.ExitCode("PAINTBOX.TXT"), 0);
  const std::vector<ScreenDump> runs = ReadScreenDumps(ReadHostFile(drive.Path("SCREENS.BIN")));
  ASSERT_EQ(runs.size(), 4u) << "a key and an end for each program";
  EXPECT_EQ(runs[0].kind, 'K');
  EXPECT_NE(runs[0].text.find("S T A R F A L L"), std::string::npos) << runs[0].text;
  EXPECT_NE(runs[0].text.find_first_of("*+\xFA"), std::string::npos) << "stars on the screen\n" << runs[0].text;
  EXPECT_EQ(runs[1].kind, 'X');
  EXPECT_EQ(runs[1].exit_code, 0);
  EXPECT_NE(runs[1].text.find("Starfall: safe landing."), std::string::npos) << runs[1].text;
  EXPECT_EQ(runs[2].kind, 'K');
  EXPECT_NE(runs[2].text.find("P A I N T B O X"), std::string::npos) << runs[2].text;
  EXPECT_NE(runs[2].text.find("\xDB\xDB\xDB\xDB"), std::string::npos) << "painted blocks\n" << runs[2].text;
  EXPECT_EQ(runs[3].kind, 'X');
  EXPECT_EQ(runs[3].exit_code, 0);

  if (!testing::Test::HasFailure()) fs::remove_all(out);
}

}  // namespace
}  // namespace dos_test
