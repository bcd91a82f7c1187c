// SFXSTUB.EXE under DOSBox with archives that no packer would make, written field by
// field: names that MS-DOS reads as something else, links, entries that land in one
// file, damaged data, a device that a driver installed, a full disk. Each runs two
// levels down, in C:\ONE\TWO\Dn, several to a DOSBox start, and the drive's whole tree
// is compared before and after. Archives from Info-ZIP zip and 7-Zip, made here,
// still extract byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dosbox_test.h"
#include "support/file_tree.h"
#include "support/peer_zips.h"
#include "support/raw_zip.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;
using test_platform::FileTree;
using test_support::RawEntry;
using test_support::RawZip;
using test_support::RawZipLayout;

struct Case {
  std::string what;
  std::vector<RawEntry> entries;
  // Files made in the case's directory first ("sound" each); a trailing "/" makes a
  // directory.
  std::vector<std::string> existing = {};
  std::function<void(std::string& zip, const RawZipLayout& layout)> damage = nullptr;
};

RawEntry File(const std::string& name, const std::string& data = "data") { return {.name = name, .data = data}; }
RawEntry Link(const std::string& name, const std::string& target) {
  return {.name = name,
          .data = target,
          .made_by = test_support::kMadeOnUnix,
          .external_attributes = test_support::UnixMode(0120777)};
}
RawEntry DirectoryByAttribute(const std::string& name) {
  return {.name = name, .external_attributes = test_support::kDosDirectory};
}

class HostileArchiveInDosBox : public DosBoxTest {
 protected:
  static std::string Directory(size_t n) { return "ONE/TWO/D" + std::to_string(n); }

  // Puts each case's program at C:\Pn.EXE and its existing files in its directory.
  void Prepare(const std::vector<Case>& cases) {
    const std::string stub = ReadHostFile(DosProgram("SFXSTUB.EXE"));
    for (size_t n = 0; n < cases.size(); ++n) {
      RawZipLayout layout;
      std::string zip = RawZip(cases[n].entries, "", &layout);
      if (cases[n].damage) cases[n].damage(zip, layout);
      WriteHostFile(Drive().Path("P" + std::to_string(n) + ".EXE"), stub + zip);
      fs::create_directories(Drive().Path(Directory(n)));
      for (const std::string& name : cases[n].existing) {
        if (name.ends_with("/")) fs::create_directories(Drive().Path(Directory(n) + "/" + name));
        else WriteHostFile(Drive().Path(Directory(n) + "/" + name), "sound");
      }
    }
    fs::create_directories(Drive().Path("CODES"));
  }

  // Runs every case's program with the tail in its directory, its exit code to
  // C:\CODES\Cn.TXT and what it says to C:\CODES\On.TXT.
  bool RunAll(size_t count, const std::string& tail) {
    std::string batch;
    for (size_t n = 0; n < count; ++n) {
      const std::string number = std::to_string(n);
      std::string directory = Directory(n);
      for (char& c : directory)
        if (c == '/') c = '\\';
      batch += "cd \\" + directory + "\n" +
               RecordExitCode("C:\\P" + number + ".EXE" + tail + " >C:\\CODES\\O" + number + ".TXT",
                              "C:\\CODES\\C" + number + ".TXT") +
               "cd \\\n";
    }
    return Drive().Run(batch);
  }

  int ExitCode(size_t n) { return Drive().ExitCode("CODES/C" + std::to_string(n) + ".TXT"); }
  std::string Said(size_t n) { return ReadHostFile(Drive().Path("CODES/O" + std::to_string(n) + ".TXT")); }

  // The drive but for what the batch file itself writes.
  FileTree Tree() {
    return test_platform::TreeOutside(test_platform::TreeBelow(Drive().Path("")), {"CODES/", "RUN.BAT"});
  }
};

std::vector<RawEntry> AfterASoundOne(std::vector<RawEntry> entries) {
  entries.insert(entries.begin(), File("OK.TXT", "fine"));
  return entries;
}

TEST_F(HostileArchiveInDosBox, RefusedArchivesWriteNothingAnywhere) {
  std::vector<Case> cases;
  for (const char* name : {"...\\EVIL.TXT", "....\\EVIL.TXT", ". .\\EVIL.TXT", "SUB\\.. \\.. \\EVIL.TXT", "CON ",
                           "CON .TXT", "README.TXTX", "longname1.txt", "LONGFILENAME1.TXT", "C:EVIL.TXT", "seed.tar.gz",
                           "[BRACKET].TXT", "CAF\x90.TXT", "SUB/CAF\xC3\x89.TXT", "EMMXXXX0", "SUB/EMMXXXX0.TXT",
                           // ANSI.SYS would take this one as a command to clear the screen.
                           "\x1B[2J.TXT"})
    cases.push_back({name, AfterASoundOne({File(name)})});
  cases.push_back({"README.TXT and README.TXTX", {File("README.TXT"), File("README.TXTX")}});
  cases.push_back({"readme.txt and README.TXT, one name to DOS", AfterASoundOne({File("readme.txt"), File("README.TXT")})});
  cases.push_back({"two long names", AfterASoundOne({File("LONGFILENAME1.TXT"), File("LONGFILENAME2.TXT")})});
  cases.push_back({"links", AfterASoundOne({Link("FLINK", "OK.TXT"), Link("INSECURE.LIN", "../outside")})});
  cases.push_back({"a second local header past the end", AfterASoundOne({File("SECOND.TXT")}), {},
                   [](std::string& zip, const RawZipLayout& layout) {
                     test_support::Patch32(zip, layout.directory_records[1] + 42, static_cast<uint32_t>(zip.size()));
                   }});
  cases.push_back({"a directory over a plain file", AfterASoundOne({File("SUB/", "")}), {"SUB"}});
  cases.push_back(
      {"a directory by attribute over a plain file", AfterASoundOne({DirectoryByAttribute("SUB")}), {"SUB"}});
  cases.push_back({"a file inside a plain file", AfterASoundOne({File("SUB/A.TXT")}), {"SUB"}});
  cases.push_back({"a file over a directory", AfterASoundOne({File("DOC")}), {"DOC/"}});
  cases.push_back({"a file and a directory of one name", AfterASoundOne({File("SUB/A.TXT"), File("SUB")})});
  Prepare(cases);
  const FileTree before = Tree();
  ASSERT_TRUE(RunAll(cases.size(), " -o"));
  EXPECT_EQ(Tree(), before);
  for (size_t n = 0; n < cases.size(); ++n) {
    EXPECT_EQ(ExitCode(n), 1) << cases[n].what;
    EXPECT_NE(Said(n).find("refused"), std::string::npos) << cases[n].what << ": " << Said(n);
    EXPECT_NE(Said(n).find("Nothing extracted."), std::string::npos) << cases[n].what << ": " << Said(n);
    for (char c : Said(n))
      EXPECT_TRUE(c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= ' ') << "a control character is shown";
  }
}

TEST_F(HostileArchiveInDosBox, DamagedEntriesLeaveNoFileAndTheOthersAreWritten) {
  const std::string text = PseudoRandomBytes(20000, 7);
  std::string deflated = test_support::Deflated(text);
  const std::vector<Case> cases = {
      {"a CRC mismatch over a sound file",
       {File("GOOD.TXT", "good"), {.name = "DATA.TXT", .data = text, .crc = 1}, File("AFTER.TXT", "after")},
       {"DATA.TXT"}},
      {"a cut entry",
       {File("GOOD.TXT", "good"), {.name = "DATA.TXT", .data = text, .method = 8, .raw_data = deflated.substr(0, 9000)},
        File("AFTER.TXT", "after")}},
      {"a bomb",
       {File("GOOD.TXT", "good"), {.name = "DATA.TXT", .data = std::string(50 << 20, '\0'), .method = 8, .size = 1000},
        File("AFTER.TXT", "after")}},
  };
  Prepare(cases);
  FileTree expected = Tree();
  for (size_t n = 0; n < cases.size(); ++n) {
    expected[Directory(n) + "/GOOD.TXT"] = "good";
    expected[Directory(n) + "/AFTER.TXT"] = "after";
  }
  ASSERT_TRUE(RunAll(cases.size(), " -o"));
  EXPECT_EQ(Tree(), expected);
  for (size_t n = 0; n < cases.size(); ++n) {
    EXPECT_EQ(ExitCode(n), 1) << cases[n].what;
    EXPECT_NE(Said(n).find("DATA.TXT: damaged data"), std::string::npos) << cases[n].what << ": " << Said(n);
  }
}

TEST_F(HostileArchiveInDosBox, DirectoriesMarkedByTheAttributeAreMade) {
  const std::vector<Case> cases = {
      {"empty", {DirectoryByAttribute("EMPTY")}},
      {"with files inside", {DirectoryByAttribute("SUB"), File("SUB\\A.TXT", "a"), File("SUB/B.TXT", "b")}},
  };
  Prepare(cases);
  FileTree expected = Tree();
  expected[Directory(0) + "/EMPTY/"] = "";
  expected[Directory(1) + "/SUB/"] = "";
  expected[Directory(1) + "/SUB/A.TXT"] = "a";
  expected[Directory(1) + "/SUB/B.TXT"] = "b";
  ASSERT_TRUE(RunAll(cases.size(), ""));
  EXPECT_EQ(Tree(), expected);
  EXPECT_EQ(ExitCode(0), 0);
  EXPECT_EQ(ExitCode(1), 0);
}

// The disk fills up in the middle of a file: a FAT floppy image, since DOSBox does
// not enforce the free space of a mounted host directory.
TEST_F(HostileArchiveInDosBox, AFullDiskLeavesNoPartOfTheFile) {
  const std::string image = Drive().Path("FLOPPY.IMG").string();
  ASSERT_EQ(std::system(("mkfs.fat -C '" + image + "' 1440 >/dev/null").c_str()), 0);
  std::string text;
  for (int line = 0; text.size() < 1600000; ++line) text += "Line " + std::to_string(line) + " of a text.\r\n";
  Prepare({{"too large",
            {File("SMALL1.TXT", "one"), File("RANDOM.BIN", PseudoRandomBytes(1500000, 3)),
             {.name = "TEXT.TXT", .data = text, .method = 8}, File("SMALL2.TXT", "two")}}});
  ASSERT_TRUE(Drive().Run("imgmount a C:\\FLOPPY.IMG -t floppy\na:\n" +
                          RecordExitCode("C:\\P0.EXE >C:\\CODES\\O0.TXT", "C:\\CODES\\C0.TXT") + "c:\n"));
  EXPECT_EQ(ExitCode(0), 1);
  const std::string listing = Drive().Scratch("LISTING.TXT").string();
  ASSERT_EQ(std::system(("mdir -i '" + image + "' -b -/ :: >'" + listing + "'").c_str()), 0);
  EXPECT_EQ(ReadHostFile(listing), "::/SMALL1.TXT\n::/SMALL2.TXT\n") << Said(0);
}

// Archives as Info-ZIP zip and 7-Zip make them from upper-case 8.3 names: stored and
// deflated files, an empty file, directories with and without files.
TEST_F(HostileArchiveInDosBox, ArchivesFromZipAnd7ZipExtractByteForByte) {
  const fs::path source = Drive().Scratch("SOURCE");
  WriteHostFile(source / "README.TXT", "Read me.\r\n");
  WriteHostFile(source / "DATA" / "RANDOM.BIN", PseudoRandomBytes(70000, 5));
  std::string text;
  for (int line = 0; text.size() < 90000; ++line) text += "Line " + std::to_string(line) + " of a text.\r\n";
  WriteHostFile(source / "DATA" / "TEXT.TXT", text);
  WriteHostFile(source / "DATA" / "ZERO.TXT", "");
  fs::create_directories(source / "EMPTY");
  const std::vector<std::string> commands = {"zip -q -r -X", "7z a -tzip -bd", "7z a -tzip -bd -mx=0"};
  const std::string stub = ReadHostFile(DosProgram("SFXSTUB.EXE"));
  for (size_t n = 0; n < commands.size(); ++n) {
    const fs::path zip = Drive().Scratch("ARCHIVE" + std::to_string(n) + ".ZIP");
    ASSERT_EQ(std::system(("cd '" + source.string() + "' && " + commands[n] + " '" + zip.string() +
                           "' README.TXT DATA EMPTY >/dev/null")
                              .c_str()),
              0)
        << commands[n];
    WriteHostFile(Drive().Path("P" + std::to_string(n) + ".EXE"), stub + ReadHostFile(zip));
    fs::create_directories(Drive().Path(Directory(n)));
  }
  fs::create_directories(Drive().Path("CODES"));
  ASSERT_TRUE(RunAll(commands.size(), ""));
  const FileTree expected = test_platform::TreeBelow(source);
  for (size_t n = 0; n < commands.size(); ++n) {
    EXPECT_EQ(ExitCode(n), 0) << commands[n] << ": " << Said(n);
    EXPECT_EQ(test_platform::TreeBelow(Drive().Path(Directory(n))), expected) << commands[n];
  }
}

// A handful of other projects' test archives (shared/peer-zips beside the source tree,
// or TAILPACK_PEER_ZIPS): names in lower case, an empty
// archive, and damaged ones whose end records disagree with their directories or point
// to ZIP64 records. Extracted, a tree is Info-ZIP unzip's with the names as DOS takes them.
TEST_F(HostileArchiveInDosBox, PeerArchivesExtractAsDosTakesThemOrNotAtAll) {
  const fs::path peer_zips = PeerZipsDirectory();
  if (!fs::is_directory(peer_zips)) GTEST_SKIP() << peer_zips << " is missing";
  const struct {
    const char* archive;
    int exit_code;
  } cases[] = {{"libarchive/libarchive__test__test_compat_zip_4.zip", 0},
               {"libarchive/libarchive__test__test_compat_zip_2.zip", 0},
               {"libarchive/unzip__test__test_singlefile.zip", 0},
               {"mixed/libzip__testempty.zip", 0},
               {"mixed/libzip__incons-file-count-low.zip", 2},
               {"mixed/libzip__incons-eocd64.zip", 2},
               {"mixed/rczip__archive-oob.zip", 2}};
  const std::string stub = ReadHostFile(DosProgram("SFXSTUB.EXE"));
  for (size_t n = 0; n < std::size(cases); ++n) {
    ASSERT_TRUE(fs::is_regular_file(peer_zips / cases[n].archive)) << cases[n].archive;
    WriteHostFile(Drive().Path("P" + std::to_string(n) + ".EXE"), stub + ReadHostFile(peer_zips / cases[n].archive));
    fs::create_directories(Drive().Path(Directory(n)));
  }
  fs::create_directories(Drive().Path("CODES"));
  ASSERT_TRUE(RunAll(std::size(cases), ""));
  for (size_t n = 0; n < std::size(cases); ++n) {
    EXPECT_EQ(ExitCode(n), cases[n].exit_code) << cases[n].archive << ": " << Said(n);
    FileTree expected;
    if (cases[n].exit_code == 0) {
      const fs::path unzipped = Drive().Scratch("UNZIPPED" + std::to_string(n));
      fs::create_directories(unzipped);
      std::system(("unzip -qq -o '" + (peer_zips / cases[n].archive).string() + "' -d '" + unzipped.string() +
                   "' 2>/dev/null")
                      .c_str());
      for (const auto& [name, content] : test_platform::TreeBelow(unzipped)) {
        std::string dos_name = name;
        for (char& c : dos_name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        expected[dos_name] = content;
      }
    }
    EXPECT_EQ(test_platform::TreeBelow(Drive().Path(Directory(n))), expected) << cases[n].archive;
  }
}

}  // namespace
}  // namespace dos_test
