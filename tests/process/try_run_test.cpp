// `tailpack try` with a host installer in a real terminal: the installer meets the user
// on scratch disks, its menu shows a title written in code page 437, and after it has
// ended the try-out names what was installed and how it ended, and keeps the disks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer_kit.h"
#include "tmux_session.h"

namespace process_test {
namespace {

TEST(TryRun, HostInstallerOnScratchDisksWithATitleInCodePage437) {
  Workspace work("try");
  const std::string title = "Über Café ░▒▓ ½ £";
  WriteFile(work.Path("title.txt"), "{white,blue}Title\n");
  WriteFile(work.Path("files/README.TXT"), "read me\n");
  WriteFile(work.Path("manifest.toml"),
            "output = \"INSTALL\"\ntitle_screen = \"title.txt\"\n[[product]]\nbase = \"GAME\"\ntitle = \"" + title +
                "\"\ndirectory = \"GAME\"\nrun = \"GAME\"\nfiles = \"files\"\n");
  Tailpack(work.Root(), {"build", "--quiet", "manifest.toml"});
  fs::create_directories(work.Path("tmp"));

  // The shell waits for a line after the try-out, so that its report stays on the pane.
  TmuxSession tmux(work.Root(),
                   "cd '" + work.Root().string() + "' && TMPDIR='" + work.Path("tmp").string() + "' '" +
                       TailpackProgram().string() +
                       "' try --list --keep INSTALL; read -r line",
                   80, 25);
  ASSERT_TRUE(tmux.WaitFor([&](const PaneScreen& screen) {
    return screen.Row(15).find("1.  " + title) != std::string::npos;
  })) << tmux.Last().Dump();
  tmux.SendKeys({"Enter"});  // the product
  ASSERT_TRUE(tmux.WaitFor([](const PaneScreen& screen) {
    return screen.Dump().find("Drive to install to:") != std::string::npos;
  })) << tmux.Last().Dump();
  tmux.SendKeys({"Enter"});  // drive C:
  ASSERT_TRUE(tmux.WaitFor([](const PaneScreen& screen) {
    return screen.Dump().find("Directory to install to:") != std::string::npos;
  })) << tmux.Last().Dump();
  tmux.SendKeys({"Enter"});  // the directory offered
  ASSERT_TRUE(tmux.WaitFor([](const PaneScreen& screen) { return screen.Row(19).ends_with("Create it?"); }))
      << tmux.Last().Dump();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitFor([&](const PaneScreen& screen) {
    return screen.Row(15) == " " + title + " is now installed.  To run it,  exit to DOS";
  })) << tmux.Last().Dump();
  tmux.SendKeys({"Space"});
  tmux.SendKeys({"Escape"});
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor([](const PaneScreen& screen) {
    return screen.Dump().find("The installer ended with exit code 0.") != std::string::npos;
  })) << tmux.Last().Dump();
  const std::string report = tmux.Last().Dump();
  EXPECT_NE(report.find("Installed on C:"), std::string::npos) << report;
  EXPECT_NE(report.find("C:\\GAME\\README.TXT  8 bytes"), std::string::npos) << report;
  EXPECT_NE(report.find("rm -r '"), std::string::npos) << report;

  // One scratch folder: the installer on A:, what it installed on C:.
  std::vector<fs::path> scratches;
  for (const fs::directory_entry& entry : fs::directory_iterator(work.Path("tmp"))) scratches.push_back(entry.path());
  ASSERT_EQ(scratches.size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(scratches[0] / "A/INSTALL"));
  EXPECT_EQ(ReadFile(scratches[0] / "C/GAME/README.TXT"), "read me\n");
  EXPECT_FALSE(fs::exists(scratches[0] / "C/GAME/sfx.exe"));
}

}  // namespace
}  // namespace process_test
