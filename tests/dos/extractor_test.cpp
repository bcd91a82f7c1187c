// SFXSTUB.EXE with ZIP archives appended, run under DOSBox as the installer
// runs it: in the target directory, with or without -o.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dosbox_test.h"
#include "support/raw_zip.h"
#include "zip_maker.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

// Repeats numbered CR LF lines and cuts the result to exactly `size` bytes, so it can end in the
// middle of a line; the repetition makes it compress well.
std::string Text(std::size_t size) {
  std::string text;
  for (std::size_t line = 0; text.size() < size; ++line)
    text += "Line " + std::to_string(line) + " of a compressible text file.\r\n";
  return text.substr(0, size);
}

class ExtractorInDosBox : public DosBoxTest {
 protected:
  void Put(const std::string& relative, const std::string& content) {
    WriteHostFile(Drive().Path(relative), content);
  }
  // File returns "" for a missing file as well, so a test that needs the file to exist also calls
  // Exists.
  std::string File(const std::string& relative) { return ReadHostFile(Drive().Path(relative)); }
  bool Exists(const std::string& relative) { return fs::exists(Drive().Path(relative)); }

  // Batch lines that run an extractor from the root in directory `directory`
  // and record its exit code in `code_file` in the root.
  static std::string ExtractIn(const std::string& directory, const std::string& command,
                               const std::string& code_file) {
    // The extractor lies in the root, so it is run as ..\NAME from the new folder; the final `cd
    // \` lets the next ExtractIn start from the root again.
    return "mkdir " + directory + "\ncd " + directory + "\n" + RecordExitCode("..\\" + command, "C:\\" + code_file) +
           "cd \\\n";
  }
};

TEST_F(ExtractorInDosBox, WritesStoredAndDeflatedEntriesWithTheirDirectories) {
  // The fixed seed makes the noise the same on every run; noise hardly compresses, while the text
  // compresses well.
  const std::string text = Text(150000), noise = PseudoRandomBytes(70000, 987654321);
  // "SUB/" names a directory entry; the entries marked true are the deflated ones, which the
  // test's name sets against the stored ones.
  Put("SFX.EXE", MakeSfx({{"README.TXT", "read me\r\n"},
                          {"EMPTY.TXT", ""},
                          {"SUB/", ""},
                          {"SUB/DEEP/TEXT.DAT", text, true},
                          {"SUB/NOISE.BIN", noise, true},
                          {"TINY.TXT", "x", true}}));
  ASSERT_TRUE(Drive().Run(ExtractIn("OUT", "SFX.EXE -o", "CODE.TXT")));
  EXPECT_EQ(Drive().ExitCode("CODE.TXT"), 0);
  EXPECT_EQ(File("OUT/README.TXT"), "read me\r\n");
  EXPECT_TRUE(Exists("OUT/EMPTY.TXT"));
  EXPECT_EQ(File("OUT/EMPTY.TXT"), "");
  EXPECT_TRUE(SameBytes(File("OUT/SUB/DEEP/TEXT.DAT"), text));
  EXPECT_TRUE(SameBytes(File("OUT/SUB/NOISE.BIN"), noise));
  EXPECT_EQ(File("OUT/TINY.TXT"), "x");
}

TEST_F(ExtractorInDosBox, ExistingFilesAreReplacedOnlyWithOptionO) {
  Put("SFX.EXE", MakeSfx({{"README.TXT", "new"}, {"OTHER.TXT", "other"}}));
  Put("KEEP/README.TXT", "old");
  Put("SWAP/README.TXT", "old");
  // KEEP runs without -o: README.TXT stays "old", OTHER.TXT is still written, and the code is 1.
  ASSERT_TRUE(Drive().Run(ExtractIn("KEEP", "SFX.EXE", "KEEP.TXT") + ExtractIn("SWAP", "SFX.EXE -o", "SWAP.TXT")));
  EXPECT_EQ(Drive().ExitCode("KEEP.TXT"), 1);
  EXPECT_EQ(File("KEEP/README.TXT"), "old");
  EXPECT_EQ(File("KEEP/OTHER.TXT"), "other");
  EXPECT_EQ(Drive().ExitCode("SWAP.TXT"), 0);
  EXPECT_EQ(File("SWAP/README.TXT"), "new");
}

TEST_F(ExtractorInDosBox, NamesThatLeaveTheDirectoryOrNameADeviceStopTheWholeArchive) {
  // Covers parent steps with '/' and '\\', an absolute path, a drive prefix, and the device name
  // AUX inside a folder.
  const std::vector<std::string> names = {"../EVIL.TXT", "SUB/../../EVIL.TXT", "/EVIL.TXT", "C:EVIL.TXT",
                                          "SUB\\..\\..\\EVIL.TXT", "SUB/AUX.TXT"};
  std::string batch;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string n = std::to_string(i);
    // OK.TXT comes before the bad name, so finding it missing shows that no entry is written once
    // any name is rejected.
    Put("BAD" + n + ".EXE", MakeSfx({{"OK.TXT", "fine"}, {names[i], "escaped"}}));
    batch += ExtractIn("DIR" + n, "BAD" + n + ".EXE -o", "CODE" + n + ".TXT");
  }
  ASSERT_TRUE(Drive().Run(batch));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(Drive().ExitCode("CODE" + n + ".TXT"), 1) << names[i];
    EXPECT_FALSE(Exists("DIR" + n + "/OK.TXT")) << names[i] << ": nothing is written";
  }
  EXPECT_FALSE(Exists("EVIL.TXT"));
}

TEST_F(ExtractorInDosBox, MissingArchiveAndDamagedDataFail) {
  // The bare stub, with no archive after it, is expected to exit with code 2.
  fs::copy_file(DosProgram("SFXSTUB.EXE"), Drive().Path("NOZIP.EXE"));
  std::string damaged = MakeSfx({{"GOOD.TXT", "good"}, {"DATA.TXT", "0123456789 damaged here"}});
  // Changes one byte of DATA.TXT's stored content, so its check fails while GOOD.TXT is still
  // extracted.
  damaged[damaged.find("0123456789")] = 'X';
  Put("DAMAGED.EXE", damaged);
  ASSERT_TRUE(Drive().Run(ExtractIn("NONE", "NOZIP.EXE -o", "NOZIP.TXT") +
                          ExtractIn("BROKEN", "DAMAGED.EXE -o", "DAMAGED.TXT")));
  EXPECT_EQ(Drive().ExitCode("NOZIP.TXT"), 2);
  EXPECT_EQ(Drive().ExitCode("DAMAGED.TXT"), 1);
  EXPECT_EQ(File("BROKEN/GOOD.TXT"), "good");
  EXPECT_FALSE(Exists("BROKEN/DATA.TXT")) << "a file that fails its check is removed";
}

// One call of INT 21h as CALLLOG.EXE records it: AX, CX, DX and, for 4301h, the path.
struct DosCall {
  uint16_t ax, cx, dx;
  std::string path;
  bool operator==(const DosCall&) const = default;
};

// Lets gtest print calls in hex when the comparison fails.
void PrintTo(const DosCall& call, std::ostream* out) {
  *out << std::hex << "{" << call.ax << ", " << call.cx << ", " << call.dx << ", \"" << call.path << "\"}";
}

// Reads fixed 70-byte records: AX, CX and DX as little-endian words, then for 4301h the path from
// byte 6 up to its NUL. Bytes 01 57 give AX 5701h. A partial record at the end is dropped.
std::vector<DosCall> ReadCallLog(const std::string& log) {
  constexpr std::size_t kRecordBytes = 70;
  std::vector<DosCall> calls;
  auto word = [&](std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(log[at]) | static_cast<uint8_t>(log[at + 1]) << 8);
  };
  for (std::size_t at = 0; at + kRecordBytes <= log.size(); at += kRecordBytes) {
    DosCall call{word(at), word(at + 2), word(at + 4), ""};
    if (call.ax == 0x4301) call.path = log.substr(at + 6, log.find('\0', at + 6) - (at + 6));
    calls.push_back(call);
  }
  return calls;
}

// DOSBox keeps neither dates nor attributes that a program sets, on a folder nor
// on a FAT image (both services succeed without effect), so CALLLOG.EXE records
// what the extractor asks of DOS.
TEST_F(ExtractorInDosBox, FilesGetTheirEntrysDateTimeAndMsDosAttributes) {
  using namespace test_support;
  const std::string text = Text(100000);
  const RawEntry old_file =
      DatedEntry("OLD.TXT", "from 1994\r\n", DosDate(1994, 3, 5), DosTime(10, 20, 30), kDosReadOnly | kDosArchive);
  const RawEntry directory = DatedEntry("SUB/", "", DosDate(1999, 1, 2), 0, kDosDirectory);
  RawEntry deflated =
      DatedEntry("SUB/NEW.DAT", text, DosDate(2001, 12, 31), DosTime(23, 59, 58), kDosHidden | kDosSystem);
  deflated.method = 8;
  // Made on Unix, with a Unix mode beside the read-only bit: the expected log shows a date but no
  // 4301h call for this file on the first run.
  RawEntry unix_file = DatedEntry("UNIX.TXT", "unix", DosDate(2010, 7, 8), DosTime(9, 10, 12),
                             UnixMode(0100444) | kDosReadOnly);
  unix_file.made_by = kMadeOnUnix;
  Put("SFX.EXE", ReadHostFile(DosProgram("SFXSTUB.EXE")) + RawZip({old_file, directory, deflated, unix_file}));
  fs::copy_file(DosProgram("CALLLOG.EXE"), Drive().Path("CALLLOG.EXE"));

  // CALLLOG stays resident across both extractions, and the second one replaces every file in OUT.
  ASSERT_TRUE(Drive().Run("CALLLOG C:\\CALLS.BIN\n" + ExtractIn("OUT", "SFX.EXE -o", "FIRST.TXT") +
                          ExtractIn("OUT", "SFX.EXE -o", "AGAIN.TXT")));
  EXPECT_EQ(Drive().ExitCode("FIRST.TXT"), 0);
  EXPECT_EQ(Drive().ExitCode("AGAIN.TXT"), 0);
  EXPECT_EQ(File("OUT/OLD.TXT"), "from 1994\r\n");
  EXPECT_TRUE(SameBytes(File("OUT/SUB/NEW.DAT"), text));
  // For 5701h, CX holds the time and DX the date.
  const DosCall old_date{0x5701, DosTime(10, 20, 30), DosDate(1994, 3, 5), ""};
  const DosCall new_date{0x5701, DosTime(23, 59, 58), DosDate(2001, 12, 31), ""};
  const DosCall unix_date{0x5701, DosTime(9, 10, 12), DosDate(2010, 7, 8), ""};
  // In the first run each file gets its date before its attributes, and the directory SUB gets
  // neither call.
  const std::vector<DosCall> first = {
      old_date, {0x4301, kDosReadOnly | kDosArchive, 0, "OLD.TXT"},
      new_date, {0x4301, kDosHidden | kDosSystem, 0, "SUB\\NEW.DAT"},
      unix_date};
  // The second run clears the attributes of each file it replaces once the new
  // file is written and dated, just before the old one is deleted.
  const std::vector<DosCall> again = {
      old_date, {0x4301, 0, 0, "OLD.TXT"}, {0x4301, kDosReadOnly | kDosArchive, 0, "OLD.TXT"},
      new_date, {0x4301, 0, 0, "SUB\\NEW.DAT"}, {0x4301, kDosHidden | kDosSystem, 0, "SUB\\NEW.DAT"},
      unix_date, {0x4301, 0, 0, "UNIX.TXT"}};
  std::vector<DosCall> expected = first;
  expected.insert(expected.end(), again.begin(), again.end());
  std::vector<DosCall> calls = ReadCallLog(File("CALLS.BIN"));
  for (DosCall& call : calls)
    if (call.ax == 0x4301) call.dx = 0;  // the path's offset
  EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace dos_test
