// SFXSTUB.EXE with ZIP archives appended, run under DOSBox as the installer
// runs it: in the target directory, with or without -o.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox_test.h"
#include "zip_maker.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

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
  std::string File(const std::string& relative) { return ReadHostFile(Drive().Path(relative)); }
  bool Exists(const std::string& relative) { return fs::exists(Drive().Path(relative)); }

  // Batch lines that run an extractor from the root in directory `directory`
  // and record its exit code in `code_file` in the root.
  static std::string ExtractIn(const std::string& directory, const std::string& command,
                               const std::string& code_file) {
    return "mkdir " + directory + "\ncd " + directory + "\n" + RecordExitCode("..\\" + command, "C:\\" + code_file) +
           "cd \\\n";
  }
};

TEST_F(ExtractorInDosBox, WritesStoredAndDeflatedEntriesWithTheirDirectories) {
  const std::string text = Text(150000), noise = PseudoRandomBytes(70000, 987654321);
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
  ASSERT_TRUE(Drive().Run(ExtractIn("KEEP", "SFX.EXE", "KEEP.TXT") + ExtractIn("SWAP", "SFX.EXE -o", "SWAP.TXT")));
  EXPECT_EQ(Drive().ExitCode("KEEP.TXT"), 1);
  EXPECT_EQ(File("KEEP/README.TXT"), "old");
  EXPECT_EQ(File("KEEP/OTHER.TXT"), "other");
  EXPECT_EQ(Drive().ExitCode("SWAP.TXT"), 0);
  EXPECT_EQ(File("SWAP/README.TXT"), "new");
}

TEST_F(ExtractorInDosBox, NamesThatLeaveTheDirectoryOrNameADeviceStopTheWholeArchive) {
  const std::vector<std::string> names = {"../EVIL.TXT", "SUB/../../EVIL.TXT", "/EVIL.TXT", "C:EVIL.TXT",
                                          "SUB\\..\\..\\EVIL.TXT", "SUB/AUX.TXT"};
  std::string batch;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string n = std::to_string(i);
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
  fs::copy_file(DosProgram("SFXSTUB.EXE"), Drive().Path("NOZIP.EXE"));
  std::string damaged = MakeSfx({{"GOOD.TXT", "good"}, {"DATA.TXT", "0123456789 damaged here"}});
  damaged[damaged.find("0123456789")] = 'X';
  Put("DAMAGED.EXE", damaged);
  ASSERT_TRUE(Drive().Run(ExtractIn("NONE", "NOZIP.EXE -o", "NOZIP.TXT") +
                          ExtractIn("BROKEN", "DAMAGED.EXE -o", "DAMAGED.TXT")));
  EXPECT_EQ(Drive().ExitCode("NOZIP.TXT"), 2);
  EXPECT_EQ(Drive().ExitCode("DAMAGED.TXT"), 1);
  EXPECT_EQ(File("BROKEN/GOOD.TXT"), "good");
  EXPECT_FALSE(Exists("BROKEN/DATA.TXT")) << "a file that fails its check is removed";
}

}  // namespace
}  // namespace dos_test
