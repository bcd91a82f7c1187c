// The packed installer as a process without a terminal: keys come as raw bytes on
// standard input, the last screen is dumped as text, and test mode installs from
// the command line or writes its error log.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "installer_kit.h"
#include "support/random_bytes.h"
#include "support/error_log.h"

namespace process_test {
namespace {

// The byte the installer reads from standard input as the escape key.
constexpr char kEscape = 27;

// The title screen, packed as INSTALL.BIN; the brace markup sets the colours of the text that
// follows it.
constexpr std::string_view kTitle =
    "{yellow,blue}  PROCESS TEST TITLE SCREEN\n"
    "{white,black}\n"
    "{lightcyan}  The menu and the dialogs are drawn from row 15 on.\n";
// The notice, packed as INSTALL.MSG; the tests pass it by sending one key, "x".
constexpr std::string_view kNotice = "{white,blue}  A notice: press any key.\n";

// SetUp prepares the members but packs nothing, so each test can drop or damage members before it
// calls Pack.
class PackedInstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Bytes that deflate cannot shrink much, so that the extractor splits into pieces.
    WriteFile(work_.Path("src/GAME.EXE"), PseudoRandomBytes(60000, 12345));
    WriteFile(work_.Path("src/DATA/LEVEL1.DAT"), "level one\n");
    // Run from the workspace root, so the relative "src" names the folder written above.
    Tailpack(work_.Root(), {"sfx", "-o", Extractor().string(), "src"});
    title_ = MakeScreen(Members(), "INSTALL.BIN", kTitle);
    notice_ = MakeScreen(Members(), "INSTALL.MSG", kNotice);
    // A piece size of a third of the extractor plus one gives exactly three pieces: for 60300
    // bytes, 20101, 20101 and 20098.
    game_ = MakeProduct(Members(), GameProduct(Extractor(), std::to_string(fs::file_size(Extractor()) / 3 + 1)));
    // An assertion in SetUp ends the test before its body runs.
    ASSERT_EQ(game_.size(), 4u) << "the info member and three pieces";
  }

  fs::path Members() const { return work_.Path("members"); }
  fs::path Extractor() const { return work_.Path("game.sfx"); }
  // The installer's directory, which stands for drive A:.
  fs::path Installer() const { return work_.Path("a/INSTALL"); }
  // Created by Pack and used as the child's working directory, drive C:.
  fs::path DriveC() const { return work_.Path("c"); }

  // A product with a ready extractor and no folder; an empty piece_size packs the extractor as one
  // piece.
  static ProductSpec GameProduct(const fs::path& extractor, std::string piece_size = "") {
    ProductSpec game;
    game.base = "GAME";
    game.title = "The Game";
    game.directory = "GAME";
    game.run = "GAME.EXE";
    game.bytes = 1000;
    game.extractor = extractor;
    game.piece_size = std::move(piece_size);
    return game;
  }

  // A: is the installer's directory, C: the directory it is started from.
  void Pack(const std::vector<std::string>& members) {
    PackInstaller(Installer(), members);
    // The child is started in this directory, so it must exist before Install.
    fs::create_directories(DriveC());
  }
  // Order matters to the tests that take members out: the title screen comes first and the last
  // piece comes last.
  std::vector<std::string> AllMembers() const {
    std::vector<std::string> members = {title_, notice_};
    members.insert(members.end(), game_.begin(), game_.end());
    return members;
  }

  // The child's arguments are the installer's path followed by the given ones. Keys go to standard
  // input, and the screen dump is sent to screen.txt in the workspace.
  ChildRun Install(const std::vector<std::string>& arguments, std::string keys = "") const {
    ChildCommand command;
    command.arguments = {Installer().string()};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    command.directory = DriveC();
    command.environment = {{"TAILPACK_SCREEN_DUMP", work_.Path("screen.txt").string()}};
    command.input = std::move(keys);
    return RunChild(command);
  }
  // The directory is given in DOS form; the tests pass backslashes and a trailing backslash.
  static std::vector<std::string> TestMode(const std::string& directory) { return {"/T", "1", "C", directory, "A:\\"}; }

  // The rows of the last screen, without their trailing blanks.
  std::vector<std::string> ScreenRows() const {
    std::vector<std::string> rows;
    std::istringstream dump(ReadFile(work_.Path("screen.txt")));
    // An all-blank row trims to empty, since find_last_not_of gives npos and npos + 1 is 0.
    for (std::string row; std::getline(dump, row);) rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    return rows;
  }
  void ExpectThankYouScreen() const {
    // The whole screen is compared, so any text left on a row other than the second fails.
    std::vector<std::string> expected(25);
    expected[1] = "Thank you.";
    EXPECT_EQ(ScreenRows(), expected);
  }

  // The files of the product's folder, installed unchanged below the target directory.
  void ExpectInstalled(const fs::path& target) const {
    // The source is pseudo-random, so a piece joined out of order or cut short would not match.
    EXPECT_EQ(ReadFile(target / "GAME.EXE"), ReadFile(work_.Path("src/GAME.EXE")));
    EXPECT_EQ(ReadFile(target / "DATA/LEVEL1.DAT"), "level one\n");
  }

  // The product's archive pieces joined in order.
  std::string JoinedPieces() const {
    std::string joined;
    // Entry 0 is the info member, so the pieces start at 1; each entry is NAME=PATH, and the path
    // is what follows the first '='.
    for (std::size_t i = 1; i < game_.size(); ++i) joined += ReadFile(game_[i].substr(game_[i].find('=') + 1));
    return joined;
  }

  // Every test gets its own directory, removed with its contents when the fixture ends.
  Workspace work_{"process"};
  std::string title_, notice_;
  std::vector<std::string> game_;
};

TEST_F(PackedInstallerTest, NoticeKeyAndTwoEscapesEndWithThankYou) {
  Pack(AllMembers());
  // The "x" passes the notice, the first escape moves to EXIT and the second leaves, which ends
  // with 0.
  const ChildRun run = Install({}, std::string("x") + kEscape + kEscape);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  ExpectThankYouScreen();
}

TEST_F(PackedInstallerTest, KeysOnStandardInputInstallTheOfferedDirectory) {
  Pack(AllMembers());
  // Notice, product 1, drive C, the offered GAME, Y to create it, the success
  // screen's key, then out through EXIT.
  const ChildRun run = Install({}, std::string("x\r\r\ry ") + kEscape + kEscape);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  ExpectInstalled(DriveC() / "GAME");
  // In test mode sfx.exe is kept instead, which InstallsAndKeepsTheJoinedExtractor checks.
  EXPECT_FALSE(fs::exists(DriveC() / "GAME/sfx.exe")) << "the extractor is deleted after its run";
  ExpectThankYouScreen();
}

TEST_F(PackedInstallerTest, EndOfInputEndsLikeABreak) {
  Pack(AllMembers());
  // After passing the notice, standard input ends, and the installer ends with 255.
  const ChildRun run = Install({}, "x");
  EXPECT_EQ(run.exit_code, 255) << run.output;
}

struct TargetCase {
  const char* what;
  const char* directory;  // as given on the command line
  const char* installed;  // below drive C
};

// gtest prints a case by its label instead of by its bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.what; }

class TestModeTarget : public PackedInstallerTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(TestModeTarget, InstallsAndKeepsTheJoinedExtractor) {
  Pack(AllMembers());
  const ChildRun run = Install(TestMode(GetParam().directory));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const fs::path target = DriveC() / GetParam().installed;
  ExpectInstalled(target);
  // The kept sfx.exe equals the pieces in member order, and its size equals the extractor's, so
  // the join leaves out nothing and adds nothing.
  EXPECT_TRUE(ReadFile(target / "sfx.exe") == JoinedPieces()) << "sfx.exe is the three pieces in order";
  EXPECT_EQ(fs::file_size(target / "sfx.exe"), fs::file_size(Extractor()));
  // The installer writes error.log into its own directory only when it fails.
  EXPECT_FALSE(fs::exists(Installer().parent_path() / "error.log"));
  ExpectThankYouScreen();
}

// Test names come from `what`. The three-level case checks that backslashes become nested
// directories, and the trailing backslash lands in GAME like the first case.
INSTANTIATE_TEST_SUITE_P(Directories, TestModeTarget,
                         testing::Values(TargetCase{"one_level", "GAME", "GAME"},
                                         TargetCase{"three_levels", "ONE\\TWO\\THREE", "ONE/TWO/THREE"},
                                         TargetCase{"trailing_backslash", "GAME\\", "GAME"}),
                         [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.what); });

TEST_F(PackedInstallerTest, TestModeIntoAnExistingDirectoryLeavesWhatIsThere) {
  Pack(AllMembers());
  // WriteFile creates GAME first, so the installer meets an existing directory holding a file of
  // its own.
  WriteFile(DriveC() / "GAME/SAVED.DAT", "saved game");
  const ChildRun run = Install(TestMode("GAME"));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  ExpectInstalled(DriveC() / "GAME");
  EXPECT_EQ(ReadFile(DriveC() / "GAME/SAVED.DAT"), "saved game");
}

// The error log, exactly: three lines ended by CR LF, in the source directory A:\.
std::string ErrorLog(const std::string& line1, const std::string& line2, int choice = 1) {
  // ErrorLogText takes the choice first; this wrapper takes it last so that most calls can leave
  // it at 1.
  return ErrorLogText(choice, line1, line2);
}

// Shared by the three cases that damage the member library itself.
const std::string kDamagedLibraryLog =
    ErrorLog("Sorry,  A:\\INSTALL been damaged.  You will", "need to obtain a replacement copy.");

struct DamageCase {
  const char* what;
  enum class Damage { kBareStub, kCutShort, kCutInHalf, kNoTitleScreen } damage;
  std::string log;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class DamagedInstaller : public PackedInstallerTest, public testing::WithParamInterface<DamageCase> {
 protected:
  // Packs a complete installer first, then rewrites it according to the damage, so every case
  // starts from the same bytes.
  void MakeDamagedInstaller(DamageCase::Damage damage) {
    using Damage = DamageCase::Damage;
    std::vector<std::string> members = AllMembers();
    // The title screen is the first of AllMembers.
    if (damage == Damage::kNoTitleScreen) members.erase(members.begin());
    Pack(members);
    const std::string whole = ReadFile(Installer());
    const std::string stub = ReadFile(InstallerStub());
    switch (damage) {
      case Damage::kBareStub:
        // The stub alone, with no members after it.
        WriteFile(Installer(), stub);
        break;
      case Damage::kCutShort:
        // Only the last six bytes of the packed file are removed.
        WriteFile(Installer(), whole.substr(0, whole.size() - 6));
        break;
      case Damage::kCutInHalf:
        // Keeps the whole stub and half of what follows it: with a 50000-byte stub and 130000
        // bytes in all, 90000 bytes remain.
        WriteFile(Installer(), whole.substr(0, stub.size() + (whole.size() - stub.size()) / 2));
        break;
      case Damage::kNoTitleScreen:
        break;
    }
    // Gives the owner read, write and execute on the rewritten file, so the child can still be
    // started.
    fs::permissions(Installer(), fs::perms::owner_all, fs::perm_options::add);
  }
};

TEST_P(DamagedInstaller, TestModeWritesTheErrorLogAndEndsWithOne) {
  MakeDamagedInstaller(GetParam().damage);
  const ChildRun run = Install(TestMode("DIR"));
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(ReadFile(Installer().parent_path() / "error.log"), GetParam().log);
  // A damaged installer must create nothing, not even the target directory.
  EXPECT_TRUE(fs::is_empty(DriveC())) << "nothing is installed";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedInstaller,
    testing::Values(DamageCase{"bare_stub", DamageCase::Damage::kBareStub, kDamagedLibraryLog},
                    DamageCase{"trailer_cut_off", DamageCase::Damage::kCutShort, kDamagedLibraryLog},
                    DamageCase{"cut_in_half", DamageCase::Damage::kCutInHalf, kDamagedLibraryLog},
                    DamageCase{"no_title_screen", DamageCase::Damage::kNoTitleScreen,
                               ErrorLog("Sorry, file INSTALL.BIN has been damaged.  You will need to obtain",
                                        "a replacement copy.")}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.what); });

// The pieces are looked up before anything is written, so a damaged product
// leaves neither a directory nor a broken sfx.exe behind.
TEST_F(PackedInstallerTest, MissingLastPieceEndsWithOneBeforeAnythingIsWritten) {
  std::vector<std::string> members = AllMembers();
  // AllMembers ends with the last of the three pieces.
  members.pop_back();  // GAME.Z03
  Pack(members);
  const ChildRun run = Install(TestMode("GAME"));
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(ReadFile(Installer().parent_path() / "error.log"),
            ErrorLog("Sorry, the file A:\\INSTALL is damaged.  You'll need to", "obtain another copy."));
  EXPECT_TRUE(fs::is_empty(DriveC()));
}

struct FailingExtractorCase {
  const char* what;
  enum class Kind { kScript, kDamagedArchive } kind;
  const char* script;
};

void PrintTo(const FailingExtractorCase& c, std::ostream* os) { *os << c.what; }

class FailingExtractor : public PackedInstallerTest, public testing::WithParamInterface<FailingExtractorCase> {
 protected:
  // An extractor of the case's kind, in place of the good one.
  fs::path MakeFailingExtractor(const FailingExtractorCase& c) {
    const fs::path extractor = work_.Path("failing.sfx");
    // A script case is the script text itself; the damaged case starts from a copy of the good
    // extractor, which stays in place for the rest of the fixture.
    std::string bytes = c.kind == FailingExtractorCase::Kind::kScript ? std::string(c.script) : ReadFile(Extractor());
    if (c.kind == FailingExtractorCase::Kind::kDamagedArchive) {
      // The trailer's first eight bytes give where the archive begins. Its middle is the
      // compressed noise of GAME.EXE, whose check then fails.
      uint64_t archive = 0;
      // Reads eight bytes at 16 from the end as a little-endian number: 10 27 followed by six zero
      // bytes gives 0x2710, that is 10000.
      for (int i = 7; i >= 0; --i) archive = archive << 8 | static_cast<uint8_t>(bytes[bytes.size() - 16 + i]);
      // The byte halfway from the archive start to the end is changed; XOR with 0x55 always
      // changes it. With the archive at 10000 in 70000 bytes, it is byte 40000.
      bytes[archive + (bytes.size() - archive) / 2] ^= 0x55;
    }
    WriteFile(extractor, bytes);
    // Execute permission lets the child run the script through its #! line.
    fs::permissions(extractor, fs::perms::owner_all, fs::perm_options::add);
    return extractor;
  }
};

TEST_P(FailingExtractor, EndsWithOneAndTheErrorLog) {
  std::vector<std::string> members = {title_, notice_};
  // The members go to their own directory so that the fixture's good members are not overwritten;
  // the product is packed as one piece.
  for (const std::string& member : MakeProduct(work_.Path("failing"), GameProduct(MakeFailingExtractor(GetParam()))))
    members.push_back(member);
  Pack(members);
  const ChildRun run = Install(TestMode("GAME"));
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(ReadFile(Installer().parent_path() / "error.log"),
            ErrorLog("An error occured while installing these files!  Please check", "the disk and try again."));
  // On success test mode keeps sfx.exe; on failure it is removed.
  EXPECT_FALSE(fs::exists(DriveC() / "GAME/sfx.exe")) << "a failed extractor is removed in test mode too";
}

// A non-zero exit, a death by signal and a failed archive check must all give the same log.
INSTANTIATE_TEST_SUITE_P(
    Extractors, FailingExtractor,
    testing::Values(FailingExtractorCase{"exit_code_3", FailingExtractorCase::Kind::kScript, "#!/bin/sh\nexit 3\n"},
                    FailingExtractorCase{"killed_by_a_signal", FailingExtractorCase::Kind::kScript,
                                         "#!/bin/sh\nkill -KILL $$\n"},
                    FailingExtractorCase{"damaged_archive", FailingExtractorCase::Kind::kDamagedArchive, ""}),
    [](const testing::TestParamInfo<FailingExtractorCase>& info) { return std::string(info.param.what); });

// The marker closes the member library; a stub that held it could be taken for
// an installer whose directory lies inside the program.
TEST(InstallerStub, HoldsNoLibraryMarker) {
  const std::string stub = ReadFile(InstallerStub());
  // Checked first, so a missing or empty stub cannot pass the search below.
  ASSERT_FALSE(stub.empty());
  // The marker's bytes must not appear anywhere in the stub.
  EXPECT_EQ(stub.find("\x4A\x75\x4E\x58"), std::string::npos);
}

}  // namespace
}  // namespace process_test
