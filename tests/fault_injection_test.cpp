// Faults of the platform during a whole installation: every service that a run
// uses fails in turn at each of its calls (an error, or a short read or write),
// in test mode and interactively. Whatever fails, the installer must show the
// message for that failure, end with its exit code, leave the disk as that
// message says, and change nothing outside the target directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/platform.h"
#include "support/fault_outcomes.h"
#include "support/fault_plan.h"
#include "support/file_tree.h"
#include "support/installer_fixture.h"
#include "support/error_log.h"

namespace test_platform {
namespace {

namespace fs = std::filesystem;
using host::Fault;
using host::Service;

struct Message {
  std::string line1;
  std::string line2;
  bool fatal;
};

const Message kDamaged{"Sorry,  A:\\INSTALL.EXE been damaged.  You will", "need to obtain a replacement copy.", true};
const Message kCrucial{"Crucial files are missing from the directory A:\\.", "You will need a new copy of this product.",
                       true};
const Message kCannotGames{"Error: Cannot create directory D:\\GAMES.", "Check drive D: and try again.", false};
const Message kCannotSpace{"Error: Cannot create directory D:\\GAMES\\SPACE.", "Check drive D: and try again.", false};
const Message kWriteError{"Error writing to directory D:\\GAMES\\SPACE", "Please look into this problem and try again.",
                          false};
const Message kInstallError{"An error occured while installing these files!  Please check", "the disk and try again.",
                            false};

// The message an outcome shows; none for a success.
const Message* MessageOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDamagedInstaller: return &kDamaged;
    case Outcome::kCrucialFilesMissing: return &kCrucial;
    case Outcome::kCannotCreateGames: return &kCannotGames;
    case Outcome::kCannotCreateSpace: return &kCannotSpace;
    case Outcome::kCannotWrite:
    case Outcome::kCannotClose: return &kWriteError;
    case Outcome::kCopyFailed:
    case Outcome::kExtractorFailed: return &kInstallError;
    default: return nullptr;
  }
}

// ---- The installation under test ----------------------------------------------------

// Two pieces, the first over one copy block, so that every block of the copy is a call.
const std::string kPiece1 = "#!/bin/sh\n#" + std::string(40000, 'x') + "\n";
const std::string kPiece2 =
    "echo game > GAME.EXE\n"
    "printf '#!/bin/sh\\necho read > READ.TXT\\n' > HELPME.EXE\nchmod +x HELPME.EXE\nexit 0\n";
// A program that must never run: it stands in the directory the installer starts in.
const char kForeignProgram[] = "#!/bin/sh\necho foreign > FOREIGN.TXT\nexit 0\n";

enum class Mode { kTestMode, kInteractive };

class FaultInjectionTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    Drive('D');
    WriteInstaller({Backdrop(' ', 0x07), MakeMember("GAME.X00", InfoText("Space Game", "0", "GAMES", "GAME")),
                    MakeMember("GAME.X01", kPiece1), MakeMember("GAME.Z02", kPiece2)});
    // The directories the run starts in: C:'s root, and D:'s.
    WriteHostFile('C', "sfx.exe", kForeignProgram);
    fs::permissions(HostFile('C', "sfx.exe"), fs::perms::owner_all);
    WriteHostFile('D', "sfx.exe", kForeignProgram);
    fs::permissions(HostFile('D', "sfx.exe"), fs::perms::owner_all);
    WriteHostFile('D', "KEEP/OLD.TXT", "kept");
    fs::create_directories(Root() / "OUTSIDE");
  }
  void TearDown() override {
    host::SetFaultHook(nullptr);
    InstallerTest::TearDown();
  }

  // The keys of an interactive installation into D:\GAMES\SPACE up to the
  // creation question's answer; then more keys: Y for every question and key
  // after it, and escape twice in the menu to end.
  static Keys InteractiveKeys(bool to_the_end) {
    Keys keys = Keys().Enter().Text("D").Enter();
    for (int i = 0; i < 20; ++i) keys.Backspace();
    keys.Text("GAMES\\SPACE").Enter().Text("y");
    if (to_the_end) keys.Text("yyy").Esc().Esc();
    return keys;
  }

  struct RunResult {
    int exit_code;
    std::string log;
    std::string row1;
    std::string row19;
    std::string row20;
    std::string success_rows;
    FileTree target;   // below D:\GAMES
    FileTree outside;  // the rest of the tree
  };

  // One run with the plan armed; the tree outside D:\GAMES is everything but
  // the target and, in test mode, the error log.
  RunResult RunWith(Mode mode, bool to_the_end) {
    fault_plan.calls.clear();
    fault_plan.trace.clear();
    host::SetFaultHook(PlannedFaults);
    RunResult result;
    result.exit_code = mode == Mode::kTestMode ? Run("/T 1 D GAMES\\SPACE A:\\") : Run("", InteractiveKeys(to_the_end));
    host::SetFaultHook(nullptr);
    result.log = ErrorLog();
    result.row1 = RowText(1);
    result.row19 = RowText(19);
    result.row20 = RowText(20);
    // Rows 15 to 17: a title that holds a line end moves the success line down.
    result.success_rows = RowText(15) + "\n" + RowText(16) + "\n" + RowText(17);
    for (const auto& [name, content] : TreeBelow(Drive('D')))
      if (name.starts_with("GAMES/")) result.target[name] = content;
    // "sfx.exe" whole, so that a part of it can be told from the whole.
    if (result.target.contains("GAMES/SPACE/sfx.exe"))
      result.target["GAMES/SPACE/sfx.exe"] = ReadHostFile('D', "GAMES/SPACE/sfx.exe");
    result.outside = TreeOutside(TreeBelow(Root()), {"D/GAMES/", "A/error.log"});
    return result;
  }

  // Back to the tree and the platform before the run, as for a process of its own.
  void Restore() {
    fs::remove_all(HostFile('D', "GAMES"));
    fs::remove(HostFile('A', "error.log"));
    fs::remove(HostFile('C', "FOREIGN.TXT"));
    fs::remove(HostFile('D', "FOREIGN.TXT"));
    ResetPlatform();
    SetOwnPath("A:\\INSTALL.EXE");
    for (const char drive : {'A', 'C', 'D'}) Drive(drive);
    SelectDrive(2);
  }

  std::string TargetAfter(Outcome outcome, Mode mode) {
    const bool test_mode = mode == Mode::kTestMode;
    FileTree tree;
    auto add_levels = [&] {
      tree["GAMES/"] = "";
      tree["GAMES/SPACE/"] = "";
    };
    switch (outcome) {
      case Outcome::kSuccess:
      case Outcome::kSuccessExtractorKept:
      case Outcome::kSuccessWithoutHelp:
      case Outcome::kExtractorFailed:
        add_levels();
        // Test mode keeps the extractor of a successful run only.
        if ((test_mode && outcome != Outcome::kExtractorFailed) || outcome == Outcome::kSuccessExtractorKept)
          tree["GAMES/SPACE/sfx.exe"] = "whole";
        if (outcome != Outcome::kExtractorFailed) {
          tree["GAMES/SPACE/GAME.EXE"] = "game\n";
          tree["GAMES/SPACE/HELPME.EXE"] = "#!/bin/sh\necho read > READ.TXT\n";
          if (!test_mode && outcome != Outcome::kSuccessWithoutHelp) tree["GAMES/SPACE/READ.TXT"] = "read\n";
        }
        break;
      case Outcome::kCannotCreateSpace: tree["GAMES/"] = ""; break;
      case Outcome::kCannotWrite:
      case Outcome::kCannotClose:
      case Outcome::kCopyFailed: add_levels(); break;
      default: break;
    }
    std::string text;
    for (const auto& [name, content] : tree) text += name + (content.empty() ? "" : "=" + content) + " ";
    return text;
  }

  static std::string Describe(const FileTree& target) {
    const std::string joined = kPiece1 + kPiece2;
    std::string text;
    for (const auto& [name, content] : target) {
      std::string shown = content;
      if (name.ends_with("sfx.exe")) shown = content == joined ? "whole" : joined.starts_with(content) ? "part" : "other";
      text += name + (shown.empty() ? "" : "=" + shown) + " ";
    }
    return text;
  }
};

// ---- The expected outcome of each fault point -------------------------------------

struct Expectation {
  const char* site;  // the site, or the start of the site's name
  Fault fault;
  Outcome outcome;
};

// Test mode and interactive installation alike, into D:\GAMES\SPACE, which is
// missing at the start. A site takes the entry with the longest start of its
// name; sites not listed here fail the test.
const Expectation kExpectations[] = {
    {"open the installer", Fault::kError, Outcome::kDamagedInstaller},
    // A failed seek to the end leaves the scan at the first byte: it still finds the marker.
    {"seek to the end", Fault::kError, Outcome::kSuccess},
    {"seek to the marker window", Fault::kError, Outcome::kDamagedInstaller},
    {"read: marker scan", Fault::kError, Outcome::kDamagedInstaller},
    {"read: marker scan", Fault::kShort, Outcome::kDamagedInstaller},
    {"read: entry count", Fault::kError, Outcome::kDamagedInstaller},
    {"read: entry count", Fault::kShort, Outcome::kDamagedInstaller},
    {"seek: where the count ends", Fault::kError, Outcome::kDamagedInstaller},
    {"seek to the directory", Fault::kError, Outcome::kDamagedInstaller},
    {"read: directory", Fault::kError, Outcome::kDamagedInstaller},
    {"read: directory", Fault::kShort, Outcome::kDamagedInstaller},
    // The backdrop is not examined: what is missing of it stays blank.
    {"seek to INSTALL.BIN", Fault::kError, Outcome::kSuccess},
    {"read: backdrop", Fault::kError, Outcome::kSuccess},
    {"read: backdrop", Fault::kShort, Outcome::kSuccess},
    // The info member's lines end at a failed read as at the end of the file.
    // The backdrop's read has just left the position at the info member, which follows it.
    {"seek to the info member", Fault::kError, Outcome::kSuccess},
    {"read: info member lines", Fault::kError, Outcome::kStartUpReadAnyway},
    {"read: info member lines", Fault::kShort, Outcome::kStartUpReadAnyway},
    // A directory that seems missing is created; the level that exists is passed.
    {"find first D:\\GAMES\\SPACE", Fault::kError, Outcome::kSuccess},
    {"find first D:\\GAMES", Fault::kError, Outcome::kSuccess},
    {"make directory D:\\GAMES\\SPACE", Fault::kError, Outcome::kCannotCreateSpace},
    {"make directory D:\\GAMES", Fault::kError, Outcome::kCannotCreateGames},
    {"find first D:\\GAMES\\SPACE\\sfx.exe", Fault::kError, Outcome::kSuccess},
    {"create D:\\GAMES\\SPACE\\sfx.exe", Fault::kError, Outcome::kCannotWrite},
    {"seek to piece", Fault::kError, Outcome::kSuccess},
    {"read: piece", Fault::kError, Outcome::kCopyFailed},
    {"read: piece", Fault::kShort, Outcome::kCopyFailed},
    {"write: piece", Fault::kError, Outcome::kCopyFailed},
    {"write: piece", Fault::kShort, Outcome::kCopyFailed},
    {"close sfx.exe", Fault::kError, Outcome::kCannotClose},
    {"select the target drive", Fault::kError, Outcome::kExtractorFailed},
    {"set directory D:\\GAMES\\SPACE", Fault::kError, Outcome::kExtractorFailed},
    {"run sfx.exe", Fault::kError, Outcome::kExtractorFailed},
    {"delete after the run D:\\GAMES\\SPACE\\sfx.exe", Fault::kError, Outcome::kSuccessExtractorKept},
    {"find first D:\\GAMES\\SPACE\\HELPME.EXE", Fault::kError, Outcome::kSuccessWithoutHelp},
    {"run D:\\GAMES\\SPACE\\HELPME.EXE", Fault::kError, Outcome::kSuccessWithoutHelp},
    {"close the installer", Fault::kError, Outcome::kSuccess},
    {"allocate at start", Fault::kError, Outcome::kNoMemoryAtStart},
    // The copy buffer, given back while a child runs, cannot be taken back: the
    // run goes on without it, since it needs it no more.
    {"allocate after", Fault::kError, Outcome::kSuccess},
};

// The expectation whose site is the longest start of the call's site.
const Expectation* ExpectationFor(const std::string& site, Fault fault) {
  const Expectation* best = nullptr;
  for (const Expectation& expectation : kExpectations) {
    if (expectation.fault != fault || !site.starts_with(expectation.site)) continue;
    if (best == nullptr || std::string_view(expectation.site).size() > std::string_view(best->site).size())
      best = &expectation;
  }
  return best;
}

// One row of the summary: consecutive points of one site and fault with one outcome.
struct SummaryRow {
  std::string site;
  Fault fault;
  int first;
  int last;
  std::string outcome;
};

void PrintSummary(const char* title, const std::vector<SummaryRow>& rows) {
  std::cout << "\n" << title << "\n";
  for (const SummaryRow& row : rows) {
    std::ostringstream calls;
    calls << "#" << row.first;
    if (row.last != row.first) calls << "-" << row.last;
    std::cout << "  " << std::left << std::setw(46) << row.site << std::setw(6) << FaultName(row.fault)
              << std::setw(12) << calls.str() << row.outcome << "\n";
  }
}

std::vector<Fault> FaultsOf(Service service) {
  if (service == Service::kFileRead || service == Service::kFileWrite) return {Fault::kError, Fault::kShort};
  return {Fault::kError};
}

class FaultMatrixTest : public FaultInjectionTest {
 protected:
  // Fails every call of a fault-free run in turn and checks the run's outcome
  // against kExpectations.
  void RunMatrix(Mode mode) {
    const FileTree outside = TreeBelow(Root());
    fault_plan.faults.clear();
    Restore();
    const RunResult clean = RunWith(mode, true);
    ASSERT_EQ(clean.exit_code, 0) << clean.log;
    ASSERT_EQ(Describe(clean.target), TargetAfter(Outcome::kSuccess, mode));
    const std::vector<TracedCall> calls = fault_plan.trace;
    const std::vector<std::string> sites = NameSites(calls);

    std::vector<SummaryRow> summary;
    std::map<Service, int> numbers;
    for (size_t k = 0; k < calls.size(); ++k) {
      const Service service = calls[k].service;
      const int number = ++numbers[service];
      for (const Fault fault : FaultsOf(service)) {
        fault_plan.faults = {{service, number, fault}};
        const std::string point = std::string(ServiceName(service)) + " #" + std::to_string(number) + " " +
                                  FaultName(fault) + " (" + sites[k] + ")";
        const Expectation* expectation = ExpectationFor(sites[k], fault);
        if (expectation == nullptr) {
          ADD_FAILURE() << "no expectation for " << point;
          continue;
        }
        const std::string outcome = Check(mode, expectation->outcome, point, outside);
        // Consecutive calls of one site, fault and outcome make one row.
        SummaryRow* row = nullptr;
        for (auto it = summary.rbegin(); it != summary.rend() && row == nullptr; ++it)
          if (it->site == sites[k] && it->fault == fault) row = &*it;
        if (row != nullptr && row->outcome == outcome && row->last + 1 == number) {
          row->last = number;
        } else {
          summary.push_back({sites[k], fault, number, number, outcome});
        }
      }
    }
    PrintSummary(mode == Mode::kTestMode ? "Fault points of a test-mode installation (site, fault, calls of its service, outcome)"
                                         : "Fault points of an interactive installation (site, fault, calls of its service, outcome)",
                 summary);
  }

  // Runs one fault point and checks it; gives the outcome as the summary shows it.
  std::string Check(Mode mode, Outcome expected, const std::string& point,
                    const FileTree& outside) {
    Restore();
    const RunResult result = RunWith(mode, true);
    EXPECT_EQ(result.outside, outside) << point << ": something outside the target changed";

    Outcome actual = expected;
    if (expected == Outcome::kStartUpReadAnyway)
      actual = result.exit_code == 0 ? Outcome::kSuccess : Outcome::kCrucialFilesMissing;
    if (actual == Outcome::kNoMemoryAtStart) {
      EXPECT_EQ(result.exit_code, 1) << point;
      EXPECT_EQ(result.log, "") << point;
      EXPECT_EQ(result.row1, "Not enough memory to run the installer.") << point;
      EXPECT_EQ(Describe(result.target), "") << point;
      return OutcomeName(actual);
    }
    const Message* message = MessageOf(actual);
    const bool fatal = message != nullptr && message->fatal;

    if (mode == Mode::kTestMode) {
      EXPECT_EQ(result.exit_code, message ? 1 : 0) << point;
      const std::string log = message ? ErrorLogText(1, message->line1, message->line2) : "";
      EXPECT_EQ(result.log, log) << point;
    } else {
      EXPECT_EQ(result.exit_code, fatal ? 1 : 0) << point;
      // Once more up to the first key after the creation question: the
      // message or the success screen is still standing there.
      Restore();
      const RunResult shown = RunWith(mode, false);
      EXPECT_EQ(shown.outside, outside) << point;
      EXPECT_EQ(shown.exit_code, fatal ? 1 : 255) << point;
      if (message) {
        EXPECT_EQ(shown.row19, "         " + message->line1) << point;
        EXPECT_EQ(shown.row20, "         " + message->line2) << point;
      } else if (expected == Outcome::kStartUpReadAnyway) {
        EXPECT_NE(shown.success_rows.find(" is now installed"), std::string::npos) << point << "\n" << ScreenPicture();
      } else {
        EXPECT_TRUE(shown.success_rows.starts_with(" Space Game is now installed.  To run it,  exit to DOS\n"))
            << point << "\n" << ScreenPicture();
      }
    }
    EXPECT_EQ(Describe(result.target), TargetAfter(actual, mode)) << point;
    if (expected == Outcome::kStartUpReadAnyway && actual == Outcome::kSuccess)
      return std::string("installed (info lines out of step)");
    return OutcomeName(actual);
  }
};

TEST_F(FaultMatrixTest, TestModeInstallation) { RunMatrix(Mode::kTestMode); }

TEST_F(FaultMatrixTest, InteractiveInstallation) { RunMatrix(Mode::kInteractive); }

// Faults that a fault-free run never meets: the old "sfx.exe" in the target,
// the error log, the free space of the destination dialog.
using FaultInjectionCasesTest = FaultInjectionTest;

TEST_F(FaultInjectionCasesTest, OldExtractorThatCannotBeDeleted) {
  WriteHostFile('D', "GAMES/SPACE/sfx.exe", "an older extractor");
  fault_plan.faults = {{Service::kFileDelete, 1, Fault::kError}};
  const RunResult result = RunWith(Mode::kTestMode, true);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.log, ErrorLogText(1, kWriteError.line1, kWriteError.line2));
  EXPECT_FALSE(fs::exists(HostFile('D', "GAMES/SPACE/GAME.EXE")));
}

// The extractor is started by its bare name in the current directory: when the
// target cannot be made current, another "sfx.exe" there must not run.
TEST_F(FaultInjectionCasesTest, NoOtherExtractorRunsWhenTheTargetCannotBeEntered) {
  for (const Service service : {Service::kSelectDrive, Service::kSetDirectory}) {
    Restore();
    fault_plan.faults = {{service, 1, Fault::kError}};
    const RunResult result = RunWith(Mode::kTestMode, true);
    EXPECT_EQ(result.exit_code, 1) << ServiceName(service);
    EXPECT_EQ(result.log, ErrorLogText(1, kInstallError.line1, kInstallError.line2))
        << ServiceName(service);
    EXPECT_FALSE(fs::exists(HostFile('C', "FOREIGN.TXT"))) << ServiceName(service);
    EXPECT_FALSE(fs::exists(HostFile('D', "FOREIGN.TXT"))) << ServiceName(service);
  }
}

// The abort after a failed copy closes and deletes "sfx.exe" without looking at
// the outcome: a part that stays behind stands under the copy error's message.
TEST_F(FaultInjectionCasesTest, AbortThatCannotDeleteTheExtractor) {
  fault_plan.faults = {{Service::kFileWrite, 2, Fault::kShort}, {Service::kFileDelete, 1, Fault::kError}};
  const RunResult shown = RunWith(Mode::kInteractive, false);
  EXPECT_EQ(shown.row19, "         " + kInstallError.line1);
  Restore();
  const RunResult result = RunWith(Mode::kInteractive, true);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(Describe(result.target), "GAMES/ GAMES/SPACE/ GAMES/SPACE/sfx.exe=part ");
}

TEST_F(FaultInjectionCasesTest, ErrorLogThatCannotBeWritten) {
  struct Case {
    const char* what;
    Service service;
    Fault fault;
    std::string log;
  };
  const std::string whole = ErrorLogText(1, kCannotGames.line1, kCannotGames.line2);
  const Case cases[] = {
      {"not created", Service::kFileCreate, Fault::kError, ""},
      {"first line not written", Service::kFileWrite, Fault::kError, whole.substr(whole.find("   "))},
      {"first line cut", Service::kFileWrite, Fault::kShort, whole.substr(0, 16) + whole.substr(whole.find("   "))},
      {"not closed", Service::kFileClose, Fault::kError, whole},
  };
  for (const Case& c : cases) {
    Restore();
    // The directory fails first; the log's create, first write and close are
    // then the first calls of their services.
    fault_plan.faults = {{Service::kMakeDirectory, 1, Fault::kError}, {c.service, 1, c.fault}};
    const RunResult result = RunWith(Mode::kTestMode, true);
    EXPECT_EQ(result.exit_code, 1) << c.what;
    EXPECT_EQ(result.log, c.log) << c.what;
  }
}

// A break (SIGINT, SIGTERM or SIGHUP on the host) during the join ends the run at
// once with the break's exit code, and the part of "sfx.exe" written so far goes.
Fault BreakAtTheFirstWrite(const host::ServiceCall& call) {
  if (call.service == Service::kFileWrite) SetBreak(true);
  return Fault::kNone;
}

TEST_F(FaultInjectionCasesTest, BreakDuringTheJoinLeavesNoPartOfTheExtractor) {
  for (const Mode mode : {Mode::kTestMode, Mode::kInteractive}) {
    SCOPED_TRACE(mode == Mode::kTestMode ? "test mode" : "interactive");
    Restore();
    host::SetFaultHook(BreakAtTheFirstWrite);
    const int exit_code = mode == Mode::kTestMode ? Run("/T 1 D GAMES\\SPACE A:\\") : Run("", InteractiveKeys(false));
    host::SetFaultHook(nullptr);
    EXPECT_EQ(exit_code, 255);
    EXPECT_EQ(Describe(TreeBelow(HostFile('D', "GAMES"))), "SPACE/ ");
    EXPECT_EQ(ErrorLog(), "");
    EXPECT_EQ(RowText(19), "         ^C");
  }
}

TEST_F(FaultInjectionCasesTest, DriveWhoseFreeSpaceCannotBeRead) {
  WriteInstaller({Backdrop(' ', 0x07), MakeMember("GAME.X00", InfoText("Space Game", "1000", "GAMES", "GAME")),
                  MakeMember("GAME.X01", kPiece1), MakeMember("GAME.Z02", kPiece2)});
  fault_plan = FaultPlan{};
  fault_plan.faults = {{Service::kDiskFree, 1, Fault::kError}};
  host::SetFaultHook(PlannedFaults);
  EXPECT_EQ(Run("", Keys().Enter().Text("D").Enter()), 255);
  EXPECT_EQ(RowText(15), " You don't have enough free hard disk space to install this.");
  EXPECT_EQ(RowText(18), " Drive D: has 0K of free space.");
  EXPECT_FALSE(fs::exists(HostFile('D', "GAMES")));
}

}  // namespace
}  // namespace test_platform
