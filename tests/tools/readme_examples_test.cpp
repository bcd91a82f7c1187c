// The examples of README.md and tools/README.md run as written. A fenced block whose
// info string holds the word "doctest" is run by sh -e, in a directory that stands for
// the top of the source tree: build/ holds the built programs, demo/ a copy of the
// demo. In a block with "$ " prompts only the prompted lines (and the lines that
// continue them) are commands; the rest is their output, shown for the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TAILPACK_SOURCE_DIR;

struct Example {
  int line;  // of the opening fence
  std::string script;
};

std::vector<Example> Examples(const fs::path& document) {
  std::ifstream in(document);
  std::vector<Example> examples;
  std::vector<std::string> block;
  int number = 0;
  int opened = 0;
  bool inside = false;
  bool tested = false;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.starts_with("```")) {
      if (inside) block.push_back(line);
      continue;
    }
    if (!inside) {
      inside = true;
      tested = (" " + line.substr(3) + " ").find(" doctest ") != std::string::npos;
      opened = number;
      block.clear();
      continue;
    }
    inside = false;
    if (!tested) continue;
    bool prompted = false;
    for (const std::string& text : block) prompted = prompted || text.starts_with("$ ");
    std::string script;
    bool continued = false;
    for (const std::string& text : block) {
      if (prompted && !continued && !text.starts_with("$ ")) continue;
      script += (prompted && !continued ? text.substr(2) : text) + "\n";
      continued = text.ends_with("\\");
    }
    examples.push_back({opened, script});
  }
  return examples;
}

class ReadmeExamples : public testing::Test {
 protected:
  void SetUp() override {
    root_ = UniqueDirectory("tailpack_readme_examples");
    fs::create_directories(root_ / "build");
    fs::create_directories(root_ / "docs");
    const fs::path built = fs::path(TAILPACK_PROGRAM).parent_path();
    for (const char* program : {"tailpack", "INSTALL", "sfx_stub"})
      fs::create_symlink(built / program, root_ / "build" / program);
    fs::copy(kSource / "demo", root_ / "demo", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs a document's examples in order, each on what the ones before it left.
  void RunExamples(const std::string& document) {
    const std::vector<Example> examples = Examples(kSource / document);
    ASSERT_FALSE(examples.empty()) << document << " has no example marked doctest";
    for (const Example& example : examples) {
      const fs::path script = root_ / "example.sh";
      std::ofstream(script) << example.script;
      const ProgramRun run = RunIn(root_, "sh -e example.sh </dev/null");
      EXPECT_EQ(run.exit_code, 0) << document << ":" << example.line << " fails:\n"
                                  << example.script << "---\n"
                                  << run.output;
    }
  }

  fs::path root_;
};

TEST_F(ReadmeExamples, RunAsWritten) {
#ifdef TAILPACK_SANITIZED_STUBS
  GTEST_SKIP() << "the sanitizer build's extractor stub makes the demo's LEDGER more than 9 pieces";
#endif
  RunExamples("README.md");
  EXPECT_TRUE(fs::is_regular_file(root_ / "GAMES" / "STARFALL" / "sfx.exe")) << "the unattended example installed";
  RunExamples("tools/README.md");
}

}  // namespace
}  // namespace tailpack
