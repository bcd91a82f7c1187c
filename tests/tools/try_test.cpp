// tailpack try: the keys written as text, and the refusals that come before any scratch
// disk is made. The runs themselves are in tests/dos/try_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "tailpack/key_script.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct KeyCase {
  const char* name;
  std::string script;
  std::string keys;   // character and scan code of each key, when accepted
  std::string error;  // part of the refusal, when refused
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyScripts : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyScripts, GiveBiosKeys) {
  const KeyCase& c = GetParam();
  try {
    EXPECT_EQ(BiosKeys(c.script), c.keys);
    EXPECT_TRUE(c.error.empty());
  } catch (const KeyScriptError& error) {
    EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    EXPECT_FALSE(c.error.empty()) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyScripts,
    testing::Values(
        KeyCase{"named_keys_in_any_case", "{Space}{ENTER}{esc}", std::string(" \x39\r\x1C\x1B\x01"), ""},
        KeyCase{"extended_keys_give_a_zero_character", "{Up}{PgDn}{F10}", std::string("\0\x48\0\x51\0\x44", 6), ""},
        KeyCase{"letters_digits_and_shifted_characters", "yY1!\\|", "y\x15Y\x15" "1\x02!\x02\\\x2B|\x2B", ""},
        KeyCase{"line_ends_type_nothing", "y\r\nn\n", "y\x15n\x31", ""},
        KeyCase{"double_brace", "{{", "{\x1A", ""},
        KeyCase{"unknown_name", "yy\n {Return}", "", "line 2, column 2: unknown key {Return}"},
        KeyCase{"unclosed_brace", "{Enter", "", "line 1, column 1: \"{\" without a closing \"}\""},
        KeyCase{"not_on_a_us_keyboard", "\xC3\xA9", "", "line 1, column 1: byte C3h is no key"},
        KeyCase{"binary_key_file", std::string("\r\x1C", 2), "", "line 1, column 1: byte 1Ch is no key"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

class TryRefusals : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(Path("tmp"));
    Write("INSTALL.EXE", "MZ a DOS program");
    Write("INSTALL", "#!/bin/sh\n");
    Write("keys.txt", "{Esc}");
  }

  ProgramRun Try(const std::string& arguments) const {
    return RunIn(Folder(), "TMPDIR='" + Path("tmp").string() + "' " + TailpackProgram() + " try " + arguments);
  }
};

TEST_F(TryRefusals, AreMadeBeforeAnyScratchDisk) {
  const struct {
    std::string arguments;
    int exit_code;
    std::string message;
  } cases[] = {
      {"INSTALL.EXE", 1, "INSTALL.EXE is an MS-DOS installer: add --dos to run it in DOSBox"},
      {"--dos --keys keys.txt INSTALL", 1, "INSTALL is no MS-DOS program: leave out --dos for a host installer"},
      {"--keys keys.txt INSTALL", 2, "--keys requires --dos"},
      {"--dos --keys gone.txt INSTALL.EXE", 2, "gone.txt"},
      {"INSTALL", 1, "INSTALL is not executable (chmod +x)"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Try(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
  EXPECT_TRUE(fs::is_empty(Path("tmp")));
}

// The host installer tried without a terminal, reading its keys from standard input:
// the try-out counts what landed on C: (--list names it), ends with the installer's exit
// code, and keeps the scratch disks only after a failure or with --keep.
class TryRuns : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    Write("title.txt", "Title\n");
    Write("files/README.TXT", "read me\n");
    Write("manifest.toml",
          "installer_stub = '" INSTALL_PROGRAM "'\noutput = \"INSTALL\"\ntitle_screen = \"title.txt\"\n"
          "[[product]]\nbase = \"GAME\"\ntitle = \"Game\"\ndirectory = \"GAME\"\nfiles = \"files\"\n");
    ASSERT_EQ(RunIn(Folder(), TailpackProgram() + " build --quiet manifest.toml").exit_code, 0);
  }
};

TEST_F(TryRuns, EndWithTheInstallersExitCodeAndKeepTheDisksOfAFailure) {
  // The product onto C:\GAME, created; the success screen passed; out through Esc twice.
  const std::string install = "\\r\\r\\ry \\033\\033";
  const struct {
    const char* name;
    std::string keys;  // for printf
    std::string options;
    int exit_code;
    std::string report;
    bool kept;
  } cases[] = {
      {"keys_run_out", "", "", 255, "Nothing was installed on C:.\nThe installer ended with exit code 255.\n", true},
      {"installed", install, "", 0,
       "Installed on C: 1 file, 8 bytes (--list names them)\nThe installer ended with exit code 0.\n", false},
      {"listed_and_kept", install, "--list --keep ", 0,
       "Installed on C: 1 file, 8 bytes\n  C:\\GAME\\README.TXT  8 bytes\nThe installer ended with exit code 0.\n",
       true},
  };
  for (const auto& c : cases) {
    const fs::path tmp = Folder() / c.name;
    fs::create_directories(tmp);
    const ProgramRun run = RunIn(Folder(), "printf '" + c.keys + "' | TMPDIR='" + tmp.string() + "' " +
                                                 TailpackProgram() + " try " + c.options + "INSTALL");
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(c.report), std::string::npos) << c.name << "\n" << run.output;
    const std::vector<fs::path> scratches{fs::directory_iterator(tmp), fs::directory_iterator()};
    EXPECT_EQ(scratches.size(), c.kept ? 1u : 0u) << c.name;
    if (c.kept && scratches.size() == 1)
      EXPECT_NE(run.output.find("rm -r '" + scratches[0].string() + "'\n"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace tailpack
