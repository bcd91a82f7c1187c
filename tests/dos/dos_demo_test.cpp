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

namespace dos_test {
namespace {

namespace fs = std::filesystem;

struct BiosKey {
  char character;
  uint8_t scan_code;
};

constexpr BiosKey kSpace{' ', 0x39}, kEnter{13, 0x1C}, kYes{'y', 0x15}, kEscape{27, 0x01};
constexpr BiosKey kDigit1{'1', 0x02}, kDigit2{'2', 0x03};

// Past the notice; Ledger Pro onto C:\LEDGER, creating it, and its instructions read;
// Starfall onto C:\GAMES\STARFALL; then out through Esc twice.
const std::vector<BiosKey> kKeys = {kSpace,  kDigit2, kEnter, kEnter, kEnter, kYes,    kYes,   kSpace, kDigit1,
                                    kEnter,  kEnter,  kEnter, kYes,   kSpace, kEscape, kEscape};

// A screen KEYFEED dumped: before a key read ('K') or at a program end ('X').
struct Dump {
  char kind;
  int exit_code;
  std::string text;  // 25 lines of 80 characters, each ended by "\n"
};

std::vector<Dump> ReadDumps(const std::string& dumps) {
  constexpr std::size_t kCells = 80 * 25, kRecord = 4 + kCells * 2;
  std::vector<Dump> screens;
  for (std::size_t at = 0; at + kRecord <= dumps.size(); at += kRecord) {
    Dump dump{dumps[at], static_cast<unsigned char>(dumps[at + 1]), {}};
    for (std::size_t cell = 0; cell < kCells; ++cell) {
      dump.text += dumps[at + 4 + cell * 2];
      if (cell % 80 == 79) dump.text += '\n';
    }
    screens.push_back(dump);
  }
  return screens;
}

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
  std::string keys;
  for (const BiosKey& key : kKeys) keys += std::string{key.character, static_cast<char>(key.scan_code)};
  WriteHostFile(out.string() + ".keys", keys);
  const std::string build = fs::path(TAILPACK_PROGRAM).parent_path().string();
  const std::string command = "'" TAILPACK_SOURCE_DIR "/scripts/dos_demo.sh' --out '" + out.string() + "' --keys '" +
                              out.string() + ".keys' '" + build + "' >'" + out.string() + ".log' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadHostFile(out.string() + ".log");

  const std::vector<Dump> screens = ReadDumps(ReadHostFile(out / "D/SCREENS.BIN"));
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().kind, 'X');
  EXPECT_EQ(screens.back().exit_code, 0);
  EXPECT_NE(screens.back().text.find("Thank you."), std::string::npos) << screens.back().text;
  std::size_t key_reads = 0;
  bool help_shown = false;
  for (const Dump& screen : screens) {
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
