// `make dos-demo` without its window: scripts/dos_demo.sh builds the DOS demo installer
// from demo/ and runs it in DOSBox headless, with KEYFEED typing what a person would. Two
// products are installed, one with its help program read, and the installer is left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "dosbox_test.h"
#include "keyfeed_files.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

constexpr BiosKey kSpace = kSpaceKey, kEnter = kEnterKey, kYes = kYesKey, kEscape = kEscapeKey;
constexpr BiosKey kDigit1{'1', 0x02}, kDigit2{'2', 0x03};

// Past the notice; Ledger Pro onto C:\LEDGER, creating it, and its instructions read;
// Starfall onto C:\GAMES\STARFALL; then out through Esc twice.
const std::vector<BiosKey> kKeys = {kSpace,  kDigit2, kEnter, kEnter, kEnter, kYes,    kYes,   kSpace, kDigit1,
                                    kEnter,  kEnter,  kEnter, kYes,   kSpace, kEscape, kEscape};

// Every file below root by its relative name, with its content.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file()) files[item.path().lexically_relative(root).generic_string()] = ReadHostFile(item.path());
  return files;
}

TEST(DosDemo, TwoProductsAreInstalledAndTheHelpProgramRuns) {
  if (!DosBoxInstalled()) GTEST_SKIP() << kNoDosBox;
  const fs::path out = fs::path(testing::TempDir()) / ("dos_demo_" + std::to_string(getpid()));
  fs::remove_all(out);
  WriteHostFile(out.string() + ".keys", KeyFile(kKeys));
  const std::string build = fs::path(TAILPACK_PROGRAM).parent_path().string();
  const std::string command = "'" TAILPACK_SOURCE_DIR "/scripts/dos_demo.sh' --out '" + out.string() + "' --keys '" +
                              out.string() + ".keys' '" + build + "' >'" + out.string() + ".log' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadHostFile(out.string() + ".log");

  const std::vector<ScreenDump> screens = ReadScreenDumps(ReadHostFile(out / "D/SCREENS.BIN"));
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
  EXPECT_EQ(key_reads, kKeys.size()) << "every key read, none left over";
  EXPECT_TRUE(help_shown) << "the help program waited for its key";

  // The products' folders as they are in demo/, Ledger Pro's help program built for DOS;
  // no extractor is left behind.
  const fs::path demo = fs::path(TAILPACK_SOURCE_DIR) / "demo/products";
  std::map<std::string, std::string> expected;
  for (const auto& [name, content] : Files(demo / "STARFALL/files")) expected["GAMES/STARFALL/" + name] = content;
  for (const auto& [name, content] : Files(demo / "LEDGER/files")) expected["LEDGER/" + name] = content;
  expected["LEDGER/HELPME.EXE"] = ReadHostFile(out / "work/demo/products/LEDGER/files/HELPME.EXE");
  EXPECT_EQ(Files(out / "C"), expected);
  EXPECT_NE(expected["LEDGER/HELPME.EXE"].substr(0, 2), "#!") << "the DOS build, not the host demo's script";

  if (!testing::Test::HasFailure()) {
    fs::remove_all(out);
    fs::remove(out.string() + ".keys");
    fs::remove(out.string() + ".log");
  }
}

}  // namespace
}  // namespace dos_test
