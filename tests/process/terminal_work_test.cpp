// The installer as a terminal program beyond its screens: long work that shows
// its own screen, break signals in the middle of a join, a window that shrinks
// and grows, and terminals that cannot show the screen at all. Each runs the
// packed installer in a tmux pane.
//
// A long join is made long for certain: the test stops the installer with
// SIGSTOP as soon as "sfx.exe" has its first bytes, looks at the pane, and lets
// it go on with SIGCONT.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "installer_kit.h"
#include "tmux_session.h"

namespace process_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Large enough that the join lasts a moment to catch it in, small enough to write fast.
constexpr std::uintmax_t kExtractorSize = 128u << 20;

// The installer of one product BIG whose extractor is a script followed by
// filler, built once for every test here.
class LargeInstaller {
 public:
  LargeInstaller() : work_("terminal_work") {
    const fs::path members = work_.Path("members");
    const fs::path extractor = members / "BIG.sfx";
    WriteFile(extractor, "#!/bin/sh\necho installed > BIG.TXT\nexit 0\n");
    fs::resize_file(extractor, kExtractorSize);
    std::vector<std::string> all = {MakeScreen(members, "INSTALL.BIN", "{white,blue}Large product\n")};
    ProductSpec spec;
    spec.base = "BIG";
    spec.title = "Big Game";
    spec.directory = "BIG";
    spec.run = "BIG";
    spec.extractor = extractor;
    for (const std::string& member : MakeProduct(members, spec)) all.push_back(member);
    PackInstaller(Installer(), all);
    fs::remove_all(members);
  }
  fs::path Installer() const { return work_.Path("disk/INSTALL"); }

 private:
  Workspace work_;
};

class TerminalWorkTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { installer_ = new LargeInstaller(); }
  static void TearDownTestSuite() {
    delete installer_;
    installer_ = nullptr;
  }

  void SetUp() override { fs::create_directories(DriveC()); }

  // Starts the installer from drive C: in an 80x25 pane, behind `prefix` (an
  // environment setting or a redirection). The shell that starts it keeps its
  // process id, then its exit code, and waits, so that the last screen stays.
  void Start(const std::string& environment = "", const std::string& redirection = "", fs::path installer = {}) {
    if (installer.empty()) installer = installer_->Installer();
    const fs::path script = work_.Path("run.sh");
    WriteFile(script, "cd '" + DriveC().string() + "' || exit 1\n" + environment + " sh -c 'echo $$ > \"" +
                          work_.Path("pid").string() + "\"; exec \"$0\"' '" + installer.string() + "' " +
                          redirection + "\necho $? > '" + work_.Path("exit_code").string() + "'\nread -r line\n");
    // A tmux server of its own for each start, so that a new one never meets the last one ending.
    tmux_ = std::make_unique<TmuxSession>(work_.Path("session" + std::to_string(++sessions_)),
                                          "sh '" + script.string() + "'", 80, 25);
  }

  fs::path DriveC() const { return work_.Path("drive_c"); }

  pid_t InstallerProcess() {
    WaitForFile(work_.Path("pid"));
    return static_cast<pid_t>(std::stoi(ReadFile(work_.Path("pid"))));
  }

  static bool WaitForFile(const fs::path& file, milliseconds limit = milliseconds(15000)) {
    const auto deadline = steady_clock::now() + limit;
    while (!fs::exists(file) || fs::file_size(file) == 0) {
      if (steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
  }

  std::string ExitCode() {
    WaitForFile(work_.Path("exit_code"));
    return ReadFile(work_.Path("exit_code"));
  }

  void Expect(const std::function<bool(const PaneScreen&)>& ready, const std::string& what) {
    if (!tmux_->WaitFor(ready)) FAIL() << "no " << what << " on the screen:\n" << tmux_->Last().Dump();
  }

  // Menu, drive, directory, creation question: the join starts after the "y".
  // Returns with the installer stopped in the middle of the join.
  void StopInTheJoin() {
    Expect([](const PaneScreen& s) { return s.Row(15).find("1.  Big Game") != std::string::npos; }, "menu");
    tmux_->SendKeys({"Enter"});
    Expect([](const PaneScreen& s) { return s.Row(15).ends_with("C:"); }, "drive field");
    tmux_->SendKeys({"Enter"});
    Expect([](const PaneScreen& s) { return s.Row(17).find("\\BIG") != std::string::npos; }, "directory field");
    tmux_->SendKeys({"Enter"});
    Expect([](const PaneScreen& s) { return s.Row(19).ends_with("Create it?"); }, "creation question");
    const pid_t installer = InstallerProcess();
    tmux_->SendKeys({"y"});
    ASSERT_TRUE(WaitForFile(Extractor())) << "the join never began";
    ASSERT_EQ(kill(installer, SIGSTOP), 0);
    // The screen catches up with the work at most every 50 ms: after a pause of
    // that long, the next moment of joining draws it. A busy machine may give the
    // installer no time in one moment; then it gets another.
    for (int moment = 0; moment < 50; ++moment) {
      std::this_thread::sleep_for(milliseconds(60));
      if (tmux_->Capture().Row(15) == "Installing files...") break;
      ASSERT_EQ(kill(installer, SIGCONT), 0);
      std::this_thread::sleep_for(milliseconds(2));
      ASSERT_EQ(kill(installer, SIGSTOP), 0);
    }
    ASSERT_LT(fs::file_size(Extractor()), kExtractorSize) << "the join ended before it could be caught";
  }

  fs::path Extractor() const { return DriveC() / "BIG" / "sfx.exe"; }

  Workspace work_{"terminal_work_run"};
  std::unique_ptr<TmuxSession> tmux_;
  int sessions_ = 0;
  static LargeInstaller* installer_;
};

LargeInstaller* TerminalWorkTest::installer_ = nullptr;

TEST_F(TerminalWorkTest, TheJoinShowsItsScreenAndKeysTypedMeanwhileAreDropped) {
  Start();
  StopInTheJoin();
  Expect([](const PaneScreen& s) { return s.Row(15) == "Installing files..." && s.Row(19).empty(); },
         "copy screen during the join");

  // Keys typed at the copy screen of a long join are not the success screen's.
  tmux_->SendKeys({"Escape", "Enter", "x"});
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_EQ(kill(InstallerProcess(), SIGCONT), 0);
  Expect([](const PaneScreen& s) { return s.Row(22) == " Press any key to continue..."; }, "success screen");
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(tmux_->Capture().Row(22), " Press any key to continue...") << "a key typed during the join was taken";
  EXPECT_EQ(ReadFile(DriveC() / "BIG" / "BIG.TXT"), "installed\n");

  tmux_->SendKeys({"Space"});
  Expect([](const PaneScreen& s) { return s.Row(15).find("1.  Big Game") != std::string::npos; }, "menu again");
  tmux_->SendKeys({"Escape"});
  tmux_->SendKeys({"Escape"});
  EXPECT_EQ(ExitCode(), "0\n");
}

// SIGINT (kill -INT; Ctrl-C in the terminal is a key), SIGTERM and SIGHUP (the
// terminal closed) in the middle of the join: the installer ends with the break
// and takes the part of "sfx.exe" with it; the directory it created stays.
TEST_F(TerminalWorkTest, ABreakSignalDuringTheJoinLeavesNoPartOfTheExtractor) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    fs::remove_all(DriveC());
    fs::create_directories(DriveC());
    fs::remove(work_.Path("pid"));
    fs::remove(work_.Path("exit_code"));
    tmux_.reset();
    Start();
    StopInTheJoin();
    const pid_t installer = InstallerProcess();
    ASSERT_EQ(kill(installer, signal_number), 0);
    ASSERT_EQ(kill(installer, SIGCONT), 0);
    EXPECT_EQ(ExitCode(), "255\n");
    EXPECT_TRUE(fs::is_directory(DriveC() / "BIG"));
    EXPECT_FALSE(fs::exists(Extractor()));
    EXPECT_EQ(tmux_->Capture().Text(10, 19, 2), "^C");
  }
}

// SIGTERM while the extractor runs reaches the extractor too, so that the
// installer need not wait for it to finish before it ends with the break.
TEST_F(TerminalWorkTest, ATerminationWhileTheExtractorRunsEndsTheExtractorToo) {
  const fs::path members = work_.Path("members");
  const fs::path extractor = members / "SLOW.sfx";
  WriteFile(extractor, "#!/bin/sh\nsleep 60\n");
  ProductSpec spec;
  spec.base = "SLOW";
  spec.title = "Slow Game";
  spec.directory = "SLOW";
  spec.extractor = extractor;
  std::vector<std::string> all = {MakeScreen(members, "INSTALL.BIN", "Slow product\n")};
  for (const std::string& member : MakeProduct(members, spec)) all.push_back(member);
  PackInstaller(work_.Path("slow/INSTALL"), all);

  Start("", "", work_.Path("slow/INSTALL"));
  Expect([](const PaneScreen& s) { return s.Row(15).find("1.  Slow Game") != std::string::npos; }, "menu");
  tmux_->SendKeys({"Enter"});
  Expect([](const PaneScreen& s) { return s.Row(15).ends_with("C:"); }, "drive field");
  tmux_->SendKeys({"Enter"});
  Expect([](const PaneScreen& s) { return s.Row(17).find("\\SLOW") != std::string::npos; }, "directory field");
  tmux_->SendKeys({"Enter"});
  Expect([](const PaneScreen& s) { return s.Row(19).ends_with("Create it?"); }, "creation question");
  tmux_->SendKeys({"y"});
  Expect([](const PaneScreen& s) { return s.Row(1) == "Decompressing files..."; }, "extractor's screen");

  const auto sent = steady_clock::now();
  ASSERT_EQ(kill(InstallerProcess(), SIGTERM), 0);
  EXPECT_EQ(ExitCode(), "255\n");
  EXPECT_LT(steady_clock::now() - sent, std::chrono::seconds(20)) << "the installer waited for the extractor";
  EXPECT_FALSE(fs::exists(DriveC() / "SLOW" / "sfx.exe"));
}

TEST_F(TerminalWorkTest, AWindowBelow80x25AsksForMoreUntilItGrowsBack) {
  Start();
  Expect([](const PaneScreen& s) { return s.Row(15).find("->1.  Big Game") != std::string::npos; }, "menu");
  tmux_->Resize(70, 20);
  Expect([](const PaneScreen& s) { return s.Row(1) == "INSTALL needs 80x25; this window has 70x20."; },
         "request for a larger window");
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(tmux_->Last().Row(row), "") << "row " << row;
  // Keys meanwhile act on no screen the user can see: they are dropped.
  tmux_->SendKeys({"Down"});
  std::this_thread::sleep_for(milliseconds(300));
  tmux_->Resize(80, 25);
  Expect([](const PaneScreen& s) { return s.Row(1) == "Large product" && s.Row(15).find("->1.  Big Game") != std::string::npos; },
         "menu repainted with the arrow where it was");
  tmux_->SendKeys({"Escape"});
  tmux_->SendKeys({"Escape"});
  EXPECT_EQ(ExitCode(), "0\n");
}

// A person at a terminal that cannot show the screen gets one line saying why
// and how to go on, and exit code 1, instead of a silent wait.
TEST_F(TerminalWorkTest, TerminalsThatCannotShowTheScreenAreRefusedInOneLine) {
  const struct {
    const char* environment;
    const char* redirection;
    const char* reason;
  } cases[] = {
      {"TERM=dumb", "", "the terminal type \"dumb\" cannot place its cursor"},
      {"TERM=no-such-terminal", "", "the terminal type \"no-such-terminal\" is unknown here"},
      {"env -u TERM", "", "TERM is not set"},
      {"", "> screen.txt", "standard output is not a terminal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    fs::remove(work_.Path("exit_code"));
    tmux_.reset();
    Start(c.environment, c.redirection);
    EXPECT_EQ(ExitCode(), "1\n");
    const std::string line = "INSTALL: " + std::string(c.reason) +
                             ", so the installer cannot show its screen; run it in a terminal such as xterm, or "
                             "unattended as INSTALL /T n DRIVE DIR SRC.";
    const PaneScreen screen = tmux_->Capture();
    // The line as it wraps at column 80.
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += screen.Text(1, row, 80);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, line) << screen.Dump();
  }
}

}  // namespace
}  // namespace process_test
