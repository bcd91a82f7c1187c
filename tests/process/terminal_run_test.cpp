// The demo installer in a real terminal: a tmux session of 80x25 cells, keys sent
// the way a person types them, and every screen of an installation read back
// from the pane with its colours and cursor. The captures of the menu, the
// destination dialog, the success and the abort screen are kept for the
// screen pictures in docs/screens.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "installer_kit.h"
#include "tmux_session.h"

namespace process_test {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// PC colours the screens use.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kLightRed = 12;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

const fs::path kDemo = DEMO_DIRECTORY;

struct DemoProduct {
  std::string base;
  int pieces;
  std::string title;
  std::string directory;
  std::string run;
};

// The product as its info text in the demo describes it.
DemoProduct ReadDemoProduct(const std::string& base, int pieces) {
  std::istringstream info(ReadFile(kDemo / "products" / base / "info.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(info, line);) lines.push_back(line);
  if (lines.size() < 6) throw std::runtime_error("short info text for " + base);
  return {base, pieces, lines[1], lines[4], lines[5]};
}

// The rows of a screen text with its colour markup taken out, as they show on
// the screen.
std::vector<std::string> ScreenTextRows(const fs::path& text) {
  std::istringstream in(std::regex_replace(ReadFile(text), std::regex("\\{[^}]*\\}"), ""));
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  rows.resize(kRows);
  return rows;
}

// Texts written in one colour pair: every cell of `text` from (column, row) on.
::testing::AssertionResult WrittenAt(const PaneScreen& screen, int column, int row, const std::string& text,
                                     int foreground, int background = kBlack) {
  if (screen.Text(column, row, static_cast<int>(text.size())) != text)
    return ::testing::AssertionFailure() << "(" << column << ", " << row << ") shows \""
                                         << screen.Text(column, row, static_cast<int>(text.size())) << "\", not \""
                                         << text << "\"";
  for (int c = column; c < column + static_cast<int>(text.size()); ++c) {
    const PaneCell& cell = screen.At(c, row);
    // A blank shows no text colour.
    if ((cell.character != U' ' && cell.foreground != foreground) || cell.background != background)
      return ::testing::AssertionFailure() << "(" << c << ", " << row << ") is colour " << cell.foreground << " on "
                                           << cell.background << ", not " << foreground << " on " << background;
  }
  return ::testing::AssertionSuccess();
}

class TerminalRunTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(DriveC());
    std::vector<std::string> members = {
        MakeScreen(work_.Path("members"), "INSTALL.BIN", ReadFile(kDemo / "title.txt")),
        MakeScreen(work_.Path("members"), "INSTALL.MSG", ReadFile(kDemo / "notice.txt"))};
    for (const DemoProduct& product : products_) {
      ProductSpec spec;
      spec.base = product.base;
      spec.title = product.title;
      spec.directory = product.directory;
      spec.run = product.run;
      spec.folder = kDemo / "products" / product.base / "files";
      const fs::path extractor = work_.Path("members") / (product.base + ".sfx");
      Tailpack(work_.Root(), {"sfx", "-o", extractor.string(), spec.folder.string()});
      spec.extractor = extractor;
      if (product.pieces > 1) spec.piece_size = std::to_string(fs::file_size(extractor) / product.pieces + 1);
      const std::vector<std::string> product_members = MakeProduct(work_.Path("members"), spec);
      ASSERT_EQ(product_members.size(), static_cast<std::size_t>(product.pieces + 1));
      members.insert(members.end(), product_members.begin(), product_members.end());
    }
    PackInstaller(work_.Path("demo/INSTALL"), members);

    // The installer starts from drive C:. A wrapper keeps its exit code, then
    // waits for a line that never comes, so that the last screen stays as the
    // installer left it until the session ends.
    const fs::path script = work_.Path("run.sh");
    WriteFile(script, "cd '" + DriveC().string() +
                          "' || exit 1\nTAILPACK_DRIVE_A=../demo ../demo/INSTALL\necho $? > '" +
                          ExitCodeFile().string() + "'\nread -r line\n");
    tmux_ = std::make_unique<TmuxSession>(work_.Root(), "sh '" + script.string() + "'", kColumns, kRows);
  }

  fs::path DriveC() const { return work_.Path("drive_c"); }
  fs::path ExitCodeFile() const { return work_.Path("exit_code"); }

  // Waits for the screen; when it does not come, the test stops here rather than
  // wait for every later screen in turn.
  void Expect(const std::function<bool(const PaneScreen&)>& ready, const std::string& what) {
    if (tmux_->WaitFor(ready)) return;
    ADD_FAILURE() << "no " << what << " on the screen:\n" << tmux_->Last().Dump();
    throw std::runtime_error("the run stopped at the " + what);
  }

  // Keeps the pane's capture for the screen pictures.
  void KeepCapture(const std::string& name) {
    const fs::path directory = SCREEN_CAPTURE_DIRECTORY;
    fs::create_directories(directory);
    WriteFile(directory / (name + ".ans"), tmux_->CaptureText());
  }

  // The backdrop is the title screen; the screens of the run write from row 15 on.
  void ExpectBackdrop(const PaneScreen& screen) {
    const std::vector<std::string> title = ScreenTextRows(kDemo / "title.txt");
    for (int row = 1; row <= 14; ++row) EXPECT_EQ(screen.Row(row), title[row - 1]) << "backdrop row " << row;
  }

  // The products and EXIT.
  int EntryCount() const { return static_cast<int>(products_.size()) + 1; }

  bool ArrowOn(const PaneScreen& screen, int entry) const {
    for (int row = 15; row < 15 + EntryCount(); ++row)
      if ((screen.Text(6, row, 2) == "->") != (row == 14 + entry)) return false;
    return true;
  }

  void PassNotice() {
    const std::vector<std::string> notice = ScreenTextRows(kDemo / "notice.txt");
    Expect([&](const PaneScreen& screen) { return screen.Row(1) == notice[0] && screen.Row(25) == notice[24]; },
           "notice screen");
    for (int row = 1; row <= kRows; ++row) EXPECT_EQ(tmux_->Last().Row(row), notice[row - 1]) << "notice row " << row;
    EXPECT_EQ(tmux_->Last().cursor_column, 80);
    EXPECT_EQ(tmux_->Last().cursor_row, 25);
    tmux_->SendKeys({"x"});
  }

  // The menu: products and EXIT from row 15, the question two rows below the list.
  void ExpectMenu(int entry) {
    const int question_row = EntryCount() + 16;
    Expect(
        [&](const PaneScreen& screen) {
          return ArrowOn(screen, entry) && screen.Row(question_row).starts_with("     Which");
        },
        "menu with the arrow on entry " + std::to_string(entry));
    const PaneScreen& screen = tmux_->Last();
    ExpectBackdrop(screen);
    for (std::size_t i = 0; i < products_.size(); ++i)
      EXPECT_TRUE(
          WrittenAt(screen, 8, 15 + static_cast<int>(i), std::to_string(i + 1) + ".  " + products_[i].title, kWhite));
    EXPECT_TRUE(WrittenAt(screen, 8, 14 + EntryCount(), std::to_string(EntryCount()) + ".  EXIT", kWhite));
    EXPECT_EQ(screen.Row(question_row - 1), "");
    EXPECT_TRUE(WrittenAt(screen, 6, 14 + entry, "->", kWhite));
    EXPECT_TRUE(WrittenAt(screen, 6, question_row, "Which program do you want to install? ", kYellow));
    EXPECT_EQ(screen.cursor_column, 44);
    EXPECT_EQ(screen.cursor_row, question_row);
  }

  void ExpectDriveField() {
    Expect([](const PaneScreen& screen) { return screen.Row(15).ends_with("C:"); }, "drive field");
    const PaneScreen& screen = tmux_->Last();
    ExpectBackdrop(screen);
    EXPECT_TRUE(WrittenAt(screen, 8, 23, "Press ESC to abort installation.", kWhite));
    EXPECT_TRUE(WrittenAt(screen, 8, 15, "      Drive to install to: ", kYellow));
    EXPECT_TRUE(WrittenAt(screen, 40, 15, "C:", kWhite, kBlue));
    EXPECT_EQ(screen.Text(35, 15, 5), "     ");
    EXPECT_EQ(screen.cursor_column, 40);
    EXPECT_EQ(screen.cursor_row, 15);
  }

  // The directory field: a backslash at column 40, twenty cells from column 41.
  void ExpectDirectoryField(const std::string& directory) {
    const std::string field = "\\" + directory + std::string(20 - directory.size(), ' ');
    Expect([&](const PaneScreen& screen) { return screen.Text(40, 17, 21) == field; },
           "directory field showing " + directory);
    const PaneScreen& screen = tmux_->Last();
    EXPECT_TRUE(WrittenAt(screen, 8, 17, "  Directory to install to: ", kYellow));
    EXPECT_TRUE(WrittenAt(screen, 40, 17, field, kWhite, kBlue));
    EXPECT_EQ(screen.At(61, 17).background, kBlack);
    EXPECT_EQ(screen.cursor_column, 41 + static_cast<int>(directory.size()));
    EXPECT_EQ(screen.cursor_row, 17);
    // The drive row stays beside it, with the letter chosen.
    EXPECT_TRUE(WrittenAt(screen, 8, 15, "      Drive to install to: ", kYellow));
    EXPECT_TRUE(WrittenAt(screen, 40, 15, "C:", kWhite, kBlue));
  }

  void ExpectCreateQuestion() {
    Expect([](const PaneScreen& screen) { return screen.Row(19).ends_with("Create it?"); },
           "question to create the directory");
    EXPECT_TRUE(WrittenAt(tmux_->Last(), 8, 19, "This directory does not exist.  Create it? ", kYellow));
  }

  // Two escapes leave through EXIT; the installer ends with "Thank you." and 0.
  void LeaveThroughExit() {
    tmux_->SendKeys({"Escape"});
    ExpectMenu(EntryCount());
    tmux_->SendKeys({"Escape"});
    Expect([](const PaneScreen& screen) { return screen.Row(2) == "Thank you." && screen.Row(1).empty(); },
           "Thank you.");
    EXPECT_EQ(tmux_->Last().cursor_column, 1);
    EXPECT_EQ(tmux_->Last().cursor_row, 4);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(ExitCodeFile()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(ReadFile(ExitCodeFile()), "0\n");
  }

  Workspace work_{"terminal"};
  const std::vector<DemoProduct> products_ = {ReadDemoProduct("STARFALL", 1), ReadDemoProduct("LEDGER", 3),
                                              ReadDemoProduct("PAINTBOX", 1)};
  std::unique_ptr<TmuxSession> tmux_;
};

TEST_F(TerminalRunTest, InstallsIntoATypedDirectoryAndLeavesWithThankYou) {
  PassNotice();
  ExpectMenu(1);
  KeepCapture("menu");

  // The arrow follows the arrow keys.
  for (const auto& [key, entry] :
       std::vector<std::pair<std::string, int>>{{"Down", 2}, {"Down", 3}, {"Up", 2}, {"Up", 1}}) {
    tmux_->SendKeys({key});
    ExpectMenu(entry);
  }

  tmux_->SendKeys({"Enter"});
  ExpectDriveField();
  tmux_->SendKeys({"Enter"});
  ExpectDirectoryField("GAMES\\STARFALL");
  KeepCapture("destination");

  // The offered directory is deleted and a new one typed in lower case.
  for (int i = 0; i < 14; ++i) tmux_->SendKeys({"BSpace"});
  ExpectDirectoryField("");
  tmux_->Type("games\\star");
  ExpectDirectoryField("GAMES\\STAR");
  tmux_->SendKeys({"Enter"});
  ExpectCreateQuestion();
  tmux_->SendKeys({"y"});

  const DemoProduct& starfall = products_[0];
  Expect([](const PaneScreen& screen) { return screen.Row(22) == " Press any key to continue..."; }, "success screen");
  const PaneScreen& success = tmux_->Last();
  ExpectBackdrop(success);
  EXPECT_TRUE(WrittenAt(success, 1, 15, " " + starfall.title + " is now installed.  To run it,  exit to DOS", kYellow));
  EXPECT_TRUE(WrittenAt(success, 1, 16, " and type the following commands:", kYellow));
  EXPECT_EQ(success.Row(17), "");
  EXPECT_TRUE(WrittenAt(success, 1, 18, " C:", kWhite));
  EXPECT_TRUE(WrittenAt(success, 1, 19, " CD \\GAMES\\STAR", kWhite));
  EXPECT_TRUE(WrittenAt(success, 1, 20, " " + starfall.run, kWhite));
  EXPECT_EQ(success.Row(21), "");
  EXPECT_TRUE(WrittenAt(success, 1, 22, " Press any key to continue...", kYellow));
  EXPECT_EQ(success.cursor_column, 30);
  EXPECT_EQ(success.cursor_row, 22);
  KeepCapture("success");

  // The extractor wrote the product's files and was deleted.
  const fs::path files = kDemo / "products/STARFALL/files";
  for (const fs::directory_entry& file : fs::directory_iterator(files))
    EXPECT_EQ(ReadFile(DriveC() / "GAMES/STAR" / file.path().filename()), ReadFile(file.path())) << file.path();
  EXPECT_FALSE(fs::exists(DriveC() / "GAMES/STAR/sfx.exe"));

  // Back to the menu on the product installed.
  tmux_->SendKeys({"Space"});
  ExpectMenu(1);
  LeaveThroughExit();
}

TEST_F(TerminalRunTest, DecliningToCreateTheDirectoryAborts) {
  PassNotice();
  ExpectMenu(1);
  tmux_->SendKeys({"3"});
  ExpectMenu(3);
  tmux_->SendKeys({"Enter"});
  ExpectDriveField();
  tmux_->SendKeys({"Enter"});
  ExpectDirectoryField(products_[2].directory);
  tmux_->SendKeys({"Enter"});
  ExpectCreateQuestion();
  tmux_->SendKeys({"n"});

  Expect([](const PaneScreen& screen) { return screen.Row(19) == " Press any key to continue..."; }, "abort screen");
  const PaneScreen& abort = tmux_->Last();
  ExpectBackdrop(abort);
  EXPECT_EQ(abort.Row(14), "");
  EXPECT_EQ(abort.Row(15), "");
  EXPECT_TRUE(WrittenAt(abort, 1, 16, " Installation aborted.  " + products_[2].title + " has not been", kLightRed));
  EXPECT_TRUE(WrittenAt(abort, 1, 17, " successfully installed.", kLightRed));
  EXPECT_EQ(abort.Row(18), "");
  EXPECT_TRUE(WrittenAt(abort, 1, 19, " Press any key to continue...", kYellow));
  for (int row = 20; row <= kRows; ++row) EXPECT_EQ(abort.Row(row), "") << "row " << row;
  KeepCapture("abort");
  EXPECT_TRUE(fs::is_empty(DriveC())) << "nothing was created";

  tmux_->SendKeys({"Enter"});
  ExpectMenu(3);
  LeaveThroughExit();
}

}  // namespace
}  // namespace process_test
