// The host extractor interrupted while it writes a file (Ctrl-C at the terminal,
// the installer handing on SIGTERM or SIGHUP): the file cut short goes, the files
// written before it stay, and the extractor ends by the signal, as it would have
// without cleaning up.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "program_run.h"

extern char** environ;

namespace tailpack {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Zeros deflate to almost nothing, so the archive is small and its one big file
// takes a moment to write.
constexpr std::uintmax_t kBigFileSize = 256u << 20;

// The big file being written in dir, under whatever name, once it is larger than the
// small file written first could be.
fs::path GrowingFile(const fs::path& dir) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (entry.path().filename() == "A.TXT") continue;
    if (entry.is_regular_file(error) && entry.file_size(error) > 4096 && !error) return entry.path();
  }
  return {};
}

class SfxInterruptTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = UniqueDirectory("tailpack_sfx_interrupt");
    fs::create_directories(root_ / "product");
    std::ofstream(root_ / "product" / "A.TXT") << "written first\n";
    std::ofstream(root_ / "product" / "BIG.DAT").close();
    fs::resize_file(root_ / "product" / "BIG.DAT", kBigFileSize);
    const ProgramRun made = RunIn(root_, TailpackProgram() + " sfx -o game.sfx product");
    ASSERT_EQ(made.exit_code, 0) << made.output;
    fs::remove_all(root_ / "product");
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  static fs::path root_;
};

fs::path SfxInterruptTest::root_;

TEST_F(SfxInterruptTest, TheFileCutShortIsRemoved) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path target = root_ / ("target_" + std::to_string(signal_number));
    fs::create_directories(target);
    const std::string program = (root_ / "game.sfx").string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-o"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, target.c_str());
    pid_t extractor = 0;
    ASSERT_EQ(posix_spawn(&extractor, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Stopped while the big file is on its way (under a temporary name until it is
    // whole), then interrupted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    fs::path growing;
    while (growing.empty() && std::chrono::steady_clock::now() < deadline) {
      growing = GrowingFile(target);
      if (growing.empty()) std::this_thread::sleep_for(milliseconds(1));
    }
    kill(extractor, SIGSTOP);
    std::error_code error;
    const std::uintmax_t caught = growing.empty() ? 0 : fs::file_size(growing, error);
    kill(extractor, signal_number);
    kill(extractor, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(extractor, &status, 0), extractor);
    ASSERT_TRUE(caught > 0 && caught < kBigFileSize) << "the write was not caught in the middle: " << caught;

    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal_number);
    for (const fs::directory_entry& entry : fs::directory_iterator(target))
      EXPECT_EQ(entry.path().filename(), "A.TXT") << "left behind";
    std::ifstream first(target / "A.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "written first\n");
  }
}

}  // namespace
}  // namespace tailpack
