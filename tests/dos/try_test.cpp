// `tailpack try --dos --keys`: the demo's MS-DOS installer on scratch disks, headless,
// with the keys of a person who installs the first product and leaves; and one whose
// keys run out, which ends the installer and the try-out with exit code 255.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dosbox_test.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

TEST(TryDos, InstallsTheFirstProductHeadlessAndReportsIt) {
  if (!DosBoxInstalled()) GTEST_SKIP() << kNoDosBox;
  const fs::path work = fs::path(testing::TempDir()) / ("try_dos_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "tmp");
  const std::string build = "'" TAILPACK_PROGRAM "' build --quiet --target dos '" TAILPACK_SOURCE_DIR
                            "/demo/demo.toml' -o '" + (work / "INSTALL.EXE").string() + "'";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  // Past the notice, the first product onto the drive and directory offered, the directory
  // created; then out through Esc twice.
  WriteHostFile(work / "keys.txt", "{Space}{Enter}{Enter}{Enter}y{Space}\n{Esc}{Esc}\n");

  const std::string command = "cd '" + work.string() + "' && TMPDIR='" + (work / "tmp").string() +
                              "' '" TAILPACK_PROGRAM "' try --dos --keys keys.txt --list --keep INSTALL.EXE"
                              " >output.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadHostFile(work / "output.txt");
  const std::string output = ReadHostFile(work / "output.txt");

  // One scratch folder: A: holds the installer, C: what it installed.
  std::vector<fs::path> scratches;
  for (const fs::directory_entry& entry : fs::directory_iterator(work / "tmp")) scratches.push_back(entry.path());
  ASSERT_EQ(scratches.size(), 1u) << output;
  const fs::path scratch = scratches[0];
  EXPECT_TRUE(fs::is_regular_file(scratch / "A/INSTALL.EXE"));
  for (const char* name : {"STARFALL.DOC", "HISCORE.DAT", "STARFALL.EXE"})
    EXPECT_TRUE(fs::is_regular_file(scratch / "C/GAMES/STARFALL" / name)) << name;

  for (const std::string& line : std::vector<std::string>{
           "The last screen:\n\nThank you.\n", "Installed on C: 3 files, ",
           "  C:\\GAMES\\STARFALL\\STARFALL.DOC  262 bytes\n",
           "DOSBox shows neither the dates nor the attributes (read-only, hidden) of the files it\n",
           "The installer ended with exit code 0.\n", "rm -r '" + scratch.string() + "'\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\nnot in\n" << output;
  EXPECT_EQ(output.find("more keys"), std::string::npos) << output;

  if (!testing::Test::HasFailure()) fs::remove_all(work);
}

// A title in code page 437 on the MS-DOS menu; keys that run out end the installer with
// Ctrl-Break, and the report says so.
TEST(TryDos, MenuShowsACodePage437TitleAndKeysThatRunOutAreNamed) {
  if (!DosBoxInstalled()) GTEST_SKIP() << kNoDosBox;
  const fs::path work = fs::path(testing::TempDir()) / ("try_dos_title_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "tmp");
  WriteHostFile(work / "title.txt", "{white,blue}Title\n");
  WriteHostFile(work / "files/README.TXT", "read me\n");
  WriteHostFile(work / "manifest.toml",
                "target = \"dos\"\noutput = \"INSTALL.EXE\"\ntitle_screen = \"title.txt\"\n[[product]]\n"
                "base = \"GAME\"\ntitle = \"\u00dcber Caf\u00e9 \u2591\u2592\u2593 \u00bd \u00a3\"\nfiles = \"files\"\n");
  const std::string build = "'" TAILPACK_PROGRAM "' build --quiet '" + (work / "manifest.toml").string() + "'";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  WriteHostFile(work / "keys.txt", "");
  const std::string command = "cd '" + work.string() + "' && TMPDIR='" + (work / "tmp").string() +
                              "' '" TAILPACK_PROGRAM "' try --dos --keys keys.txt INSTALL.EXE >output.txt 2>&1";
  // The try-out ends as the installer did.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << ReadHostFile(work / "output.txt");
  const std::string output = ReadHostFile(work / "output.txt");
  EXPECT_NE(output.find("     ->1.  Über Café ░▒▓ ½ £\n       2.  EXIT\n"), std::string::npos) << output;
  EXPECT_NE(output.find("asked for more keys than keys.txt holds"), std::string::npos) << output;
  EXPECT_NE(output.find("Nothing was installed on C:."), std::string::npos) << output;
  EXPECT_NE(output.find("The installer ended with exit code 255."), std::string::npos) << output;

  if (!testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
}  // namespace dos_test
