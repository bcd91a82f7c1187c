// The DOS platform under DOSBox, through PROBE.EXE: one run of its checks,
// whose name=value lines each test compares with what MS-DOS must give.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "dosbox_test.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

struct ProbeRun {
  DosBoxDrive drive{"probe"};
  bool finished = false;
  std::map<std::string, std::string> values;
};

ProbeRun& Probe() {
  static std::unique_ptr<ProbeRun> run;
  if (run) return *run;
  run = std::make_unique<ProbeRun>();
  fs::copy_file(DosProgram("PROBE.EXE"), run->drive.Path("PROBE.EXE"));
  WriteHostFile(run->drive.Path("BIG.EXE"), ProgramAskingForAllMemory());
  run->finished = run->drive.Run("PROBE VECTORS V1.TXT\n" +
                                     RecordExitCode("PROBE CHECKS ARG1  two", "CHECKS.TXT") +
                                     "PROBE VECTORS V2.TXT\n" +
                                     RecordExitCode("PROBE DIVIDE", "DIVIDE.TXT") +
                                     "PROBE VECTORS V3.TXT\n",
                                 20);
  std::istringstream log(ReadHostFile(run->drive.Path("PROBE.LOG")));
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto equals = line.find('=');
    if (equals != std::string::npos) run->values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return *run;
}

class ProbeInDosBox : public testing::Test {
 protected:
  void SetUp() override {
    if (!DosBoxInstalled()) GTEST_SKIP() << kNoDosBox;
    ASSERT_TRUE(Probe().finished) << "DOSBox did not finish";
    ASSERT_EQ(Probe().drive.ExitCode("CHECKS.TXT"), 0);
  }

  static std::string Value(const std::string& name) {
    const auto found = Probe().values.find(name);
    return found == Probe().values.end() ? "(missing)" : found->second;
  }

  static void ExpectValues(const std::map<std::string, std::string>& expected) {
    for (const auto& [name, value] : expected) EXPECT_EQ(Value(name), value) << name;
  }

  static std::string HostFile(const std::string& relative) { return ReadHostFile(Probe().drive.Path(relative)); }
};

TEST_F(ProbeInDosBox, CommandTailAndOwnPath) {
  ExpectValues({{"tail", " CHECKS ARG1  two"}, {"own_path", "C:\\PROBE.EXE"}});
}

TEST_F(ProbeInDosBox, FilesAreCreatedReadSeekedAndDeleted) {
  ExpectValues({{"create", "1"},
                {"open", "1"},
                {"size", "10"},
                {"position", "3"},
                {"read", "3456"},
                {"short_read_ok", "1"},
                {"short_read", "3"},
                {"write_to_read_only", "0"},
                {"close_again", "0"},
                {"delete", "1"},
                {"delete_again", "0"},
                {"open_missing", "0"}});
  EXPECT_FALSE(fs::exists(Probe().drive.Path("DATA.BIN")));
}

TEST_F(ProbeInDosBox, DirectoriesAndFindFirst) {
  ExpectValues({{"mkdir", "1"},
                {"mkdir_again", "0"},
                {"find_dir_as_dir", "1"},
                {"find_dir_as_file", "0"},
                {"find_file_as_dir", "1"},
                {"find_missing", "0"},
                {"chdir", "1"},
                {"chdir_back", "1"},
                {"chdir_missing", "0"}});
  EXPECT_EQ(HostFile("NEWDIR/INSIDE.TXT"), "inside");
}

TEST_F(ProbeInDosBox, DrivesAndFreeSpace) {
  ExpectValues({{"current_drive", "2"}, {"selected_drive", "2"}, {"free_d", "-1"}, {"free_t", "-1"}});
  // The drive is mounted with 20 MB free; DOSBox reports it in whole clusters.
  EXPECT_EQ(Value("free_default"), Value("free_c"));
  const long free_c = std::stol(Value("free_c"));
  EXPECT_GT(free_c, 20'000'000);
  EXPECT_LE(free_c, 20 * 1024 * 1024);
}

TEST_F(ProbeInDosBox, FarBlocksAreAllocatedFilledCopiedAndFreed) {
  ExpectValues({{"allocate", "1"},
                {"allocate_second", "1"},
                {"allocated_bytes", std::to_string(32768 + 16 + 4000 + 16)},  // each with its arena header
                {"read_block", "1"},
                {"read_block_bytes", "32768"},
                {"write_block", "1"},
                {"write_block_bytes", "4000"},
                {"freed_all", "1"}});
  const std::string copy = HostFile("COPY.BIN");
  ASSERT_EQ(copy.size(), 4000u);
  for (std::size_t i = 0; i < copy.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(copy[i]), (1000 + i) % 256) << "byte " << i;
}

TEST_F(ProbeInDosBox, ScreenCellsScrollAndCursor) {
  ExpectValues({{"cursor_column", "5"}, {"cursor_row", "7"}});
  const std::string screen = HostFile("SCREEN.BIN");
  ASSERT_EQ(screen.size(), 4000u);
  auto cell = [&](int column, int row) {
    const std::size_t at = static_cast<std::size_t>(row * 80 + column) * 2;
    return std::pair<int, int>(static_cast<unsigned char>(screen[at]), static_cast<unsigned char>(screen[at + 1]));
  };
  // Each row was filled with its letter, attribute = column, then scrolled up.
  EXPECT_EQ(cell(0, 0), std::make_pair('B' + 0, 0));
  EXPECT_EQ(cell(79, 23), std::make_pair('Y' + 0, 79));
  EXPECT_EQ(cell(0, 24), std::make_pair(' ' + 0, 0x1E));
  EXPECT_EQ(cell(78, 24), std::make_pair(' ' + 0, 0x1E));
  EXPECT_EQ(cell(79, 24), std::make_pair('!' + 0, 0x4F));
}

TEST_F(ProbeInDosBox, ChildProgramsAndTheirReturnCodes) {
  // A program that DOS could not start has no return code of its own: service
  // 4Dh would still give the last child's 7, which must not pass for its own.
  ExpectValues({{"run", "1"},
                {"child_code", "7"},
                {"run_missing", "0"},
                {"missing_code", "65535"},
                {"run_refused", "0"},
                {"refused_code", "65535"},
                {"run_divide", "1"},
                {"divide_code", "200"}});
}

TEST_F(ProbeInDosBox, DivisionErrorEndsTheProgramWithCode200) {
  EXPECT_EQ(Probe().drive.ExitCode("DIVIDE.TXT"), 200);
}

TEST_F(ProbeInDosBox, InterruptVectorsAreRestoredAtEveryExit) {
  const std::string before = HostFile("V1.TXT");
  ASSERT_NE(before, "");
  EXPECT_EQ(HostFile("V2.TXT"), before) << "after a normal end";
  EXPECT_EQ(HostFile("V3.TXT"), before) << "after a division error";
}

TEST_F(ProbeInDosBox, CriticalErrorsFailAndCtrlCIsABreak) {
  // 3: "fail", so that the service returns an error instead of asking.
  ExpectValues({{"critical_error_answer", "3"}, {"ctrl_c_code", "1"}});
}

TEST_F(ProbeInDosBox, WaitTakesItsTimeWithTheSpeakerOn) {
  // 550 ms are ten ticks of the 18.2 Hz BIOS clock, give or take the phase.
  const int ticks = std::stoi(Value("ticks_for_550ms"));
  EXPECT_GE(ticks, 9);
  EXPECT_LE(ticks, 12);
}

TEST_F(ProbeInDosBox, KeysArriveAsBytesAndCtrlBreakStopsReading) {
  // 'a', the separate Up key (E0h), F1, Ctrl-C, Enter and the character E0h
  // typed on the keypad.
  ExpectValues({{"keys", "97 0 72 0 59 3 13 224 "},
                {"break_before", "0"},
                {"break_after", "1"},
                {"read_after_break", "0"}});
}

}  // namespace
}  // namespace dos_test
