// The examples of README.md and tools/README.md run as written. A fenced block whose
// info string holds the word "doctest" is run by sh -e, in a directory that stands for
// the top of the source tree: build/ holds the built programs, demo/ a copy of the
// demo. In a block with "$ " prompts each prompted command (with the lines that
// continue it) runs on its own, and the lines up to the next prompt are its output as
// the reader is shown it: the command's output must be those lines. There, a word that
// starts with "~" stands for any word (a size or a checksum that moves with the code,
// "~86425"), and a run of blanks for any run of blanks, so that columns may shift. A
// command shown refused ("tailpack: ...", "tailpack build: ...") must fail; any other
// must succeed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TAILPACK_SOURCE_DIR;

struct Command {
  std::string script;
  std::vector<std::string> shown;  // the output the document shows
};

struct Example {
  int line;                       // of the opening fence
  std::string script;             // a block without prompts, run whole
  std::vector<Command> commands;  // a block with prompts, command by command
};

Example Parse(int line, const std::vector<std::string>& block) {
  Example example{line, {}, {}};
  bool prompted = false;
  for (const std::string& text : block) prompted = prompted || text.starts_with("$ ");
  if (!prompted) {
    for (const std::string& text : block) example.script += text + "\n";
    return example;
  }
  bool continued = false;
  for (const std::string& text : block) {
    if (continued)
      example.commands.back().script += text + "\n";
    else if (text.starts_with("$ "))
      example.commands.push_back({text.substr(2) + "\n", {}});
    else if (!example.commands.empty())
      example.commands.back().shown.push_back(text);
    continued = (continued || text.starts_with("$ ")) && text.ends_with("\\");
  }
  return example;
}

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
    if (tested) examples.push_back(Parse(opened, block));
  }
  return examples;
}

// A shown line as a pattern: "~word" any word, blanks any blanks, the rest as written.
std::regex ShownPattern(const std::string& shown) {
  std::string pattern;
  for (std::size_t at = 0; at < shown.size();) {
    if (shown[at] == ' ') {
      at = std::min(shown.find_first_not_of(' ', at), shown.size());
      pattern += " +";
    } else if (shown[at] == '~' && (at == 0 || shown[at - 1] == ' ')) {
      at = std::min(shown.find(' ', at), shown.size());
      pattern += "\\S+";
    } else {
      if (std::string_view("\\^$.|?*+()[]{}").find(shown[at]) != std::string_view::npos) pattern += '\\';
      pattern += shown[at++];
    }
  }
  return std::regex(pattern);
}

bool OutputMatches(const std::vector<std::string>& shown, const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() != shown.size()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!std::regex_match(lines[i], ShownPattern(shown[i]))) return false;
  return true;
}

bool ShownRefused(const std::vector<std::string>& shown) {
  return !shown.empty() && std::regex_search(shown.front(), std::regex("^tailpack( [a-z]+)?: "));
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ReadmeExampleOutput, ComparesWhatVariesLoosely) {
  const struct {
    std::vector<std::string> shown;
    std::string output;
    bool matches;
  } cases[] = {
      {{"build/demo/INSTALL: 3 products", "  ~393589 bytes, CRC-32 ~5E0A12F3"},
       "build/demo/INSTALL: 3 products\n  401234 bytes, CRC-32 0BADF00D\n", true},
      {{"  LEDGER   3   ~85921"}, "  LEDGER   3  185921\n", true},
      {{"  LEDGER   3   ~85921"}, "  LEDGER   7   85921\n", false},
      {{"a.b (c)"}, "aXb (c)\n", false},
      {{"one"}, "one\ntwo\n", false},
      {{}, "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputMatches(c.shown, c.output), c.matches) << Joined(c.shown) << c.output;
}

class ReadmeExamples : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(Path("build"));
    fs::create_directories(Path("docs"));
    const fs::path built = fs::path(TAILPACK_PROGRAM).parent_path();
    for (const char* program : {"tailpack", "INSTALL", "sfx_stub"})
      fs::create_symlink(built / program, Path("build") / program);
    fs::copy(kSource / "demo", Path("demo"), fs::copy_options::recursive);
  }

  ProgramRun Run(const std::string& script) const {
    Write("example.sh", script);
    return RunIn(Folder(), "sh -e example.sh </dev/null");
  }

  // Runs a document's examples in order, each on what the ones before it left.
  void RunExamples(const std::string& document) {
    const std::vector<Example> examples = Examples(kSource / document);
    ASSERT_FALSE(examples.empty()) << document << " has no example marked doctest";
    for (const Example& example : examples) {
      const std::string where = document + ":" + std::to_string(example.line);
      if (example.commands.empty()) {
        const ProgramRun run = Run(example.script);
        EXPECT_EQ(run.exit_code, 0) << where << " fails:\n" << example.script << "---\n" << run.output;
      }
      for (const Command& command : example.commands) {
        const ProgramRun run = Run(command.script);
        EXPECT_TRUE(OutputMatches(command.shown, run.output))
            << where << ": $ " << command.script << "shows\n" << Joined(command.shown) << "but prints\n" << run.output;
        EXPECT_EQ(run.exit_code != 0, ShownRefused(command.shown))
            << where << ": $ " << command.script << "ends with exit code " << run.exit_code;
      }
    }
  }
};

TEST_F(ReadmeExamples, RunAsWrittenAndPrintWhatTheyShow) {
#ifdef TAILPACK_SANITIZED_STUBS
  GTEST_SKIP() << "the sanitizer build's extractor stub makes the demo's LEDGER more than 9 pieces";
#endif
  RunExamples("README.md");
  EXPECT_TRUE(fs::is_regular_file(Path("GAMES") / "STARFALL" / "sfx.exe")) << "the unattended example installed";
  RunExamples("tools/README.md");
}

}  // namespace
}  // namespace tailpack
