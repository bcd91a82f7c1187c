// The DOS installer around its child program, under DOSBox, whose own DOS raises no
// critical errors and has no Ctrl-Break during a join: RAISE.EXE stands for the
// failing disk and the user's key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dosbox_test.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

const std::string kInfo = "TDS\r\nSample Game\r\n1.0\r\n1000\r\nGAME\r\nGAME.EXE\r\nREADME\r\n0\r\n0\r\n";

// An extractor with no handlers of its own: it creates CHILD.TXT (INT 21h 3Ch)
// in the current directory and ends with code 0. Loaded as a .COM program at
// offset 100h, whatever its name.
std::string ChildCreatingAFile() {
  const unsigned char program[] = {
      0xB4, 0x3C,                   // mov ah, 3Ch
      0x31, 0xC9,                   // xor cx, cx
      0xBA, 0x0E, 0x01,             // mov dx, offset name (10Eh)
      0xCD, 0x21,                   // int 21h
      0xB8, 0x00, 0x4C,             // mov ax, 4C00h
      0xCD, 0x21,                   // int 21h
      'C', 'H', 'I', 'L', 'D', '.', 'T', 'X', 'T', 0,
  };
  return std::string(reinterpret_cast<const char*>(program), sizeof program);
}

struct Record {
  int call;      // AH of the DOS call
  int answer;    // what the INT 24h handler in place answered
  bool system;   // the answer came from the stand-in for the system's handler
  bool operator==(const Record&) const = default;
};

void PrintTo(const Record& record, std::ostream* out) {
  *out << std::hex << "{call " << record.call << "h, answer " << record.answer << ", "
       << (record.system ? "system" : "installer") << "}";
}

std::vector<Record> ReadRecords(const std::string& log) {
  std::vector<Record> records;
  for (std::size_t at = 0; at + 3 <= log.size(); at += 3) {
    records.push_back({static_cast<unsigned char>(log[at]), static_cast<unsigned char>(log[at + 1]),
                       log[at + 2] != 0});
  }
  return records;
}

using HandOverInDosBox = DosBoxTest;

TEST_F(HandOverInDosBox, CriticalErrorsOfTheHandOverFailAndTheChildsGoToTheSystem) {
  ASSERT_TRUE(PackInstaller(Drive(), {{"INSTALL.BIN", std::string(4000, '\x07')},
                                      {"GAME.X00", kInfo},
                                      {"GAME.Z01", ChildCreatingAFile()}}));
  fs::copy_file(DosProgram("RAISE.EXE"), Drive().Path("RAISE.EXE"));
  ASSERT_TRUE(Drive().Run("RAISE C:\\RAISE.LOG CRITICAL\n" +
                          RecordExitCode("INSTALL /T 1 C GAMES C:\\", "C:\\CODE.TXT")));
  EXPECT_EQ(Drive().ExitCode("CODE.TXT"), 0);
  EXPECT_TRUE(fs::exists(Drive().Path("GAMES/CHILD.TXT")));
  // The system's "ignore" (0) while the shell loads the installer; "fail" (3)
  // from the installer's handler while the installer creates the extractor,
  // changes to the target and has DOS load the child; the system's again for
  // the child, which has no handler of its own.
  const std::vector<Record> expected = {{0x4B, 0, true},  {0x3C, 3, false}, {0x0E, 3, false},
                                        {0x3B, 3, false}, {0x4B, 3, false}, {0x3C, 0, true}};
  EXPECT_EQ(ReadRecords(ReadHostFile(Drive().Path("RAISE.LOG"))), expected);
}

TEST_F(HandOverInDosBox, CtrlBreakDuringTheJoinLeavesNoPartOfTheExtractor) {
  // Four blocks of the copy buffer; the break comes with the first.
  ASSERT_TRUE(PackInstaller(Drive(), {{"INSTALL.BIN", std::string(4000, '\x07')},
                                      {"GAME.X00", kInfo},
                                      {"GAME.Z01", PseudoRandomBytes(4 * 32768, 3)}}));
  fs::copy_file(DosProgram("RAISE.EXE"), Drive().Path("RAISE.EXE"));
  ASSERT_TRUE(Drive().Run("RAISE C:\\RAISE.LOG BREAK\n" +
                          RecordExitCode("INSTALL /T 1 C GAMES C:\\", "C:\\CODE.TXT")));
  EXPECT_EQ(Drive().ExitCode("CODE.TXT"), 255);
  EXPECT_TRUE(fs::is_directory(Drive().Path("GAMES")));
  EXPECT_FALSE(fs::exists(Drive().Path("GAMES/SFX.EXE")));
  EXPECT_FALSE(fs::exists(Drive().Path("ERROR.LOG"))) << "a break is no error";
}

}  // namespace
}  // namespace dos_test
