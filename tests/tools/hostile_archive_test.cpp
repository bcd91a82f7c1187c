// The host extractor against archives no packer would make, written field by field with
// the raw ZIP writer and appended to the real sfx_stub, run from a nested directory with
// the whole tree compared before and after; and the packers and `tailpack verify` against
// the same archives.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host_extractor/archive_extraction.h"
#include "host_extractor/archive_source.h"
#include "host_extractor/sfx_trailer.h"
#include "library_io/file_bytes.h"
#include "program_run.h"
#include "support/file_tree.h"
#include "support/raw_zip.h"
#include "test_data.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;
using test_support::RawEntry;
using test_support::RawZip;
using test_support::RawZipLayout;
using test_platform::FileTree;
using test_platform::TreeBelow;

// Combined with a Unix mode in the external attributes (see UnixEntry), this marks an entry whose
// file type the extractor must honour. The symbolic_link and device cases depend on it.
constexpr std::uint16_t kMadeOnUnix = test_support::kMadeOnUnix;

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Method 8 is deflate and 0 is stored; the other RawEntry fields keep their defaults.
RawEntry File(const std::string& name, const std::string& data, std::uint16_t method = 8) {
  RawEntry entry;
  entry.name = name;
  entry.data = data;
  entry.method = method;
  return entry;
}

// A directory has only a name, and the names used here end in a slash or a backslash.
RawEntry Directory(const std::string& name) {
  RawEntry entry;
  entry.name = name;
  return entry;
}

// The entry is stored, so its data stays as given. For a symbolic link that data is the link
// target, "../..". Mode 0120777 is a Unix link and 0020644 is a character device.
RawEntry UnixEntry(const std::string& name, const std::string& data, std::uint32_t mode) {
  RawEntry entry = File(name, data, 0);
  entry.made_by = kMadeOnUnix;
  entry.external_attributes = test_support::UnixMode(mode);
  return entry;
}

class HostileArchiveTest : public test_support::FolderTest {
 protected:
  // The extractor's own files (the sfx) live in the test folder, outside "drive", so comparing the
  // drive tree sees only what the extraction did.
  void SetUp() override {
    FolderTest::SetUp();
    // The extractor runs two levels down; beside and above it lie files it must not touch.
    fs::create_directories(Run());
    // These two files sit above and beside RUN. Comparing the whole drive tree before and after
    // catches any write that escapes RUN through "..".
    Write("drive/A/KEEP.TXT", "above");
    Write("drive/A/B/NEXT/KEEP.TXT", "beside");
  }

  fs::path Run() const { return Path("drive/A/B/RUN"); }
  FileTree Drive() const { return TreeBelow(Path("drive")); }

  void WriteSfx(const std::string& name, const std::string& zip) const { WriteSfxByHand(Path(name), zip); }

  // The sfx runs from RUN through a shell, with its path single-quoted. before is a shell prefix,
  // such as an environment setting or a ulimit, placed ahead of the command.
  ProgramRun Extract(const std::string& sfx, const std::string& arguments = "-o",
                     const std::string& before = "") const {
    return RunIn(Run(), before + "'" + Path(sfx).string() + "' " + arguments);
  }
  ProgramRun Tailpack(const std::string& arguments) const { return RunIn(Folder(), TailpackProgram() + " " + arguments); }
};

// A case that the extractor must refuse as a whole.
struct HostileCase {
  const char* what;
  std::vector<RawEntry> entries;  // behind a sound GOOD.TXT
  const char* named;              // the entry the refusal names
  const char* reason;             // a part of the reason
  // A change to the archive's bytes after writing, by the layout of its records.
  void (*patch)(std::string& zip, const RawZipLayout& layout) = nullptr;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.what; }

// GOOD.TXT goes first. The extractor test then checks that it was never written, showing the
// refusal happens before any write.
std::string MakeHostileZip(const HostileCase& c) {
  std::vector<RawEntry> entries{File("GOOD.TXT", "good")};
  entries.insert(entries.end(), c.entries.begin(), c.entries.end());
  RawZipLayout layout;
  std::string zip = RawZip(entries, "", &layout);
  if (c.patch != nullptr) c.patch(zip, layout);
  return zip;
}

class HostileArchives : public HostileArchiveTest, public testing::WithParamInterface<HostileCase> {};

// OLD.TXT already sits in RUN; the test checks that refusing leaves it and everything else on the
// drive unchanged. The message must start "sfx: <entry>: ".
TEST_P(HostileArchives, ExtractorRefusesTheWholeArchiveAndWritesNothing) {
  const HostileCase& c = GetParam();
  WriteSfx("bad.sfx", MakeHostileZip(c));
  Write("drive/A/B/RUN/OLD.TXT", "old");
  const FileTree before = Drive();

  const ProgramRun run = Extract("bad.sfx");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find(std::string("sfx: ") + c.named + ": "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("sfx: Nothing extracted."), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("GOOD.TXT"), std::string::npos) << run.output;
  EXPECT_EQ(Drive(), before);
}

// The entry that the DOS packer names: the DOS extractor's check takes names as DOS takes
// them (upper case; cut at a NUL; backslashes once the name itself is sound), and writes
// some archives the host extractor refuses (nullptr), so its packer takes them too.
std::optional<std::string> DosNamed(const HostileCase& c) {
  static const std::map<std::string, const char*> otherwise = {
      {"local_header_names_another_file", nullptr},  // it reads no name from the local header
      {"two_records_over_one_local_header", nullptr},  // both files get the one entry's data
      {"a_file_and_a_directory", "SAME"},
      {"below_a_file", "PLAIN\\INNER.TXT"},
      {"nul_in_the_name", "NUL"}};
  if (const auto found = otherwise.find(c.what); found != otherwise.end()) {
    if (found->second == nullptr) return std::nullopt;
    return found->second;
  }
  std::string name = c.named;
  // Passing toupper an unsigned char keeps bytes above 127, such as the invalid UTF-8 case, from
  // being negative.
  for (char& letter : name) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return name;
}

// Both packers run on the same archive. The host packer must name c.named. The DOS packer must
// name DosNamed, or else exit 0 and write out.sfx. Removing out.sfx first means the existence
// check sees only this run's output.
TEST_P(HostileArchives, PackersRefuseTheArchiveNamingTheEntry) {
  const HostileCase& c = GetParam();
  WriteFileBytes(Path("bad.zip"), ToBytes(MakeHostileZip(c)));
  Write("SFXSTUB.EXE", "MZ stand-in");
  for (const bool dos : {false, true}) {
    const std::optional<std::string> named = dos ? DosNamed(c) : std::optional<std::string>(c.named);
    fs::remove(Path("out.sfx"));
    const ProgramRun run = Tailpack(std::string("sfx ") + (dos ? "--dos --stub SFXSTUB.EXE " : "") + "-o out.sfx bad.zip");
    EXPECT_EQ(run.exit_code, named ? 1 : 0) << dos << run.output;
    if (named) {
      EXPECT_NE(run.output.find("\"" + *named + "\": "), std::string::npos) << dos << run.output;
    }
    EXPECT_EQ(fs::exists(Path("out.sfx")), !named) << dos;
  }
}

// Offsets into a directory record and a local header.
constexpr std::size_t kRecordCompressedSize = 20, kRecordLocalHeader = 42, kLocalName = 30;

// The lambda below names each test after what, so every what must be a valid gtest name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileArchives,
    testing::Values(
        HostileCase{"parent", {File("../EVIL.TXT", "evil")}, "../EVIL.TXT", "leaves the directory"},
        HostileCase{"parent_below_a_directory", {File("SUB/../../EVIL.TXT", "evil")}, "SUB/../../EVIL.TXT",
                    "leaves the directory"},
        HostileCase{"parent_with_backslashes", {File("..\\..\\EVIL.TXT", "evil")}, "..\\..\\EVIL.TXT",
                    "leaves the directory"},
        HostileCase{"absolute", {File("/tmp/EVIL.TXT", "evil")}, "/tmp/EVIL.TXT", "absolute name"},
        HostileCase{"drive_letter", {File("C:EVIL.TXT", "evil")}, "C:EVIL.TXT", "drive letter"},
        HostileCase{"drive_letter_and_root", {File("C:\\EVIL.TXT", "evil")}, "C:\\EVIL.TXT", "drive letter"},
        HostileCase{"symbolic_link", {UnixEntry("LINK", "../..", 0120777)}, "LINK", "symbolic link"},
        HostileCase{"device", {UnixEntry("DEV", "", 0020644)}, "DEV", "device"},
        HostileCase{"zipcrypto", {[] {
                      RawEntry entry = File("SECRET.TXT", "not really encrypted");
                      // Sets flag bit 0 (encrypted) while the data stays plain.
                      entry.flags = 1;
                      return entry;
                    }()},
                    "SECRET.TXT", "encrypted (ZipCrypto)"},
        HostileCase{"aes", {File("SECRET.TXT", "aes data", 99)}, "SECRET.TXT", "encrypted (AES)"},
        HostileCase{"deflate64", {File("BIG.DAT", "deflate64 data", 9)}, "BIG.DAT", "method 9 (Deflate64)"},
        HostileCase{"unknown_method", {File("ODD.DAT", "data", 77)}, "ODD.DAT", "method 77"},
        HostileCase{"local_header_past_the_end",
                    {File("LOST.TXT", "lost")},
                    "LOST.TXT",
                    "local header lies outside",
                    [](std::string& zip, const RawZipLayout& layout) {
                      // Points the entry's local header far past the end of this small archive.
                      test_support::Patch32(zip, layout.directory_records[1] + kRecordLocalHeader, 0x00FFFFF0);
                    }},
        HostileCase{"local_header_names_another_file",
                    {File("NICE.TXT", "nice")},
                    "NICE.TXT",
                    "names another file",
                    [](std::string& zip, const RawZipLayout& layout) {
                      // Overwrites the 8-byte "NICE.TXT" in the local header with the same number
                      // of bytes. No offset moves, and the central record still says NICE.TXT.
                      zip.replace(layout.local_headers[1] + kLocalName, 8, "../E.TXT");
                    }},
        HostileCase{"data_reaching_into_the_directory",
                    {File("LONG.TXT", "long")},
                    "LONG.TXT",
                    "reach into the central directory",
                    [](std::string& zip, const RawZipLayout& layout) {
                      // Claims 100000 compressed bytes, so the data would run on into the central
                      // directory.
                      test_support::Patch32(zip, layout.directory_records[1] + kRecordCompressedSize, 100000);
                    }},
        HostileCase{"two_records_over_one_local_header",
                    {File("ONE.TXT", "one"), File("TWO.TXT", "one")},
                    "TWO.TXT",
                    "",
                    [](std::string& zip, const RawZipLayout& layout) {
                      // TWO.TXT's record (index 2) is pointed at ONE.TXT's local header. The
                      // reason is "", which any output contains, so only the named entry is
                      // checked.
                      const std::size_t one = layout.local_headers[1];
                      test_support::Patch32(zip, layout.directory_records[2] + kRecordLocalHeader,
                                            static_cast<std::uint32_t>(one));
                    }},
        HostileCase{"one_file_twice", {File("TWICE.TXT", "one"), File("TWICE.TXT", "two")}, "TWICE.TXT",
                    "names the same file"},
        HostileCase{"a_file_and_a_directory", {File("SAME", "file"), Directory("SAME/")}, "SAME/",
                    "a file and a directory of one name"},
        HostileCase{"below_a_file", {File("PLAIN", "file"), File("PLAIN/INNER.TXT", "x")}, "PLAIN/INNER.TXT",
                    "which is a file"},
        HostileCase{"invalid_utf8_flagged", {[] {
                      RawEntry entry = File("BAD\xC3(.TXT", "x");
                      entry.flags = 0x0800;
                      return entry;
                    }()},
                    "BAD\xC3(.TXT", "no valid UTF-8"},
        HostileCase{"nul_in_the_name", {File(std::string("NUL\0../X", 8), "x")}, "NUL\\x00../X", "NUL byte"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.what); });

// The data of a sound archive, then the same archive with one entry damaged.
struct DamageCase {
  const char* what;
  RawEntry bad;  // named BAD.DAT
  const char* reason;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class DamagedEntries : public HostileArchiveTest, public testing::WithParamInterface<DamageCase> {};

// Sets the entry's CRC, size and raw compressed data to the given values, which need not match its
// real data. The cases leave unused fields as {}.
RawEntry Lying(RawEntry entry, std::optional<std::uint32_t> crc, std::optional<std::uint32_t> size,
               std::optional<std::string> raw_data = {}) {
  entry.crc = crc;
  entry.size = size;
  entry.raw_data = raw_data;
  return entry;
}

// The damaged entry sits between two sound ones. Unlike the hostile cases, the others are still
// written and the exit code is 1. The old SUB/BAD.DAT keeps its content, and no extra file is left
// in the tree.
TEST_P(DamagedEntries, LeaveNoFileKeepTheOldOneAndTheOthersAreWritten) {
  const DamageCase& c = GetParam();
  RawEntry bad = c.bad;
  bad.name = "SUB/BAD.DAT";
  WriteSfx("damaged.sfx", RawZip({File("FIRST.TXT", "first"), bad, File("SUB/LAST.TXT", "last", 0)}));
  Write("drive/A/B/RUN/SUB/BAD.DAT", "the sound old file");
  const FileTree before = Drive();

  const ProgramRun run = Extract("damaged.sfx");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("sfx: SUB/BAD.DAT: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
  FileTree expected = before;
  expected["A/B/RUN/FIRST.TXT"] = "first";
  expected["A/B/RUN/SUB/LAST.TXT"] = "last";
  EXPECT_EQ(Drive(), expected) << "no temporary or damaged file is left";
}

// 2000 numbered CRLF lines: text long enough for its deflated form to be cut at 500 bytes.
const std::string kText = [] {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  return text;
}();

// The cases are: a wrong CRC, stored and deflated; deflated data cut to its first 500 bytes; and a
// stated size of 1000, or of the text's size plus 10, that differs from what the data gives.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedEntries,
    testing::Values(DamageCase{"stored_wrong_crc", Lying(File("", PseudoRandomBytes(5000, 7), 0), 0x12345678, {}),
                               "CRC"},
                    DamageCase{"deflated_wrong_crc", Lying(File("", kText), 0x12345678, {}), "CRC"},
                    DamageCase{"deflated_data_cut_short",
                               Lying(File("", kText), {}, {}, test_support::Deflated(kText).substr(0, 500)),
                               "damaged data"},
                    DamageCase{"more_data_than_stated", Lying(File("", kText), {}, 1000), "damaged data"},
                    DamageCase{"less_data_than_stated",
                               Lying(File("", kText), {}, static_cast<std::uint32_t>(kText.size() + 10)),
                               "damaged data"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.what); });

// 50 << 20 is 52,428,800 bytes of zeros. The CRC is that of the first 1000 bytes, so only the
// stated size can stop the entry. The extraction runs in-process from RUN, and the working
// directory is restored before any ASSERT can return early.
TEST_F(HostileArchiveTest, BombStopsAtTheStatedSize) {
  // 50 MB of zeros deflate to about 50 KB; the entry states 1,000 bytes.
  const std::string zeros(50 << 20, '\0');
  RawEntry bomb = Lying(File("BOMB.DAT", zeros), test_support::ZipCrc32(zeros.substr(0, 1000)), 1000);
  const std::string zip = RawZip({bomb, File("AFTER.TXT", "after")});
  const Bytes bytes = ToBytes(zip);

  const fs::path before = fs::current_path();
  fs::current_path(Run());
  MemoryArchive archive(bytes);
  const ExtractionReport report = ExtractArchive(archive, false);
  fs::current_path(before);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0], "BOMB.DAT: damaged data: more than the 1000 bytes it states");
  EXPECT_FALSE(fs::exists(Run() / "BOMB.DAT"));
  EXPECT_EQ(ReadText(Run() / "AFTER.TXT"), "after");
  // RUN then holds only AFTER.TXT, with no trace of BOMB.DAT.
  EXPECT_EQ(std::distance(fs::directory_iterator(Run()), fs::directory_iterator()), 1);
}

TEST_F(HostileArchiveTest, FullDiskLeavesNoPartFileAndKeepsTheOldOne) {
  // A file size limit stands in for a full disk: the writes fail the same way.
  WriteSfx("big.sfx", RawZip({File("SMALL.TXT", "small"), File("BIG.DAT", PseudoRandomBytes(300000, 3)),
                              File("AFTER.TXT", "after")}));
  Write("drive/A/B/RUN/BIG.DAT", "old");
  const FileTree before = Drive();

  // Ignoring SIGXFSZ makes an oversized write fail with "File too large" instead of killing the
  // extractor. The limit of 200 blocks is below BIG.DAT's 300000 bytes but above the small files.
  const ProgramRun run = Extract("big.sfx", "-o", "trap '' XFSZ; ulimit -f 200; ");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("sfx: BIG.DAT: cannot write: File too large, not written"), std::string::npos)
      << run.output;
  FileTree expected = before;
  expected["A/B/RUN/SMALL.TXT"] = "small";
  expected["A/B/RUN/AFTER.TXT"] = "after";
  EXPECT_EQ(Drive(), expected);
}

// DATA already exists as a plain file. Both with and without -o, the archive is refused whole, so
// even FIRST.TXT is not written.
TEST_F(HostileArchiveTest, NothingExistingIsReplacedByADirectory) {
  WriteSfx("dirs.sfx", RawZip({File("FIRST.TXT", "first"), Directory("DATA/"), File("DATA/LEVEL.DAT", "level")}));
  Write("drive/A/B/RUN/DATA", "a plain file");
  const FileTree before = Drive();

  for (const char* arguments : {"", "-o"}) {
    const ProgramRun run = Extract("dirs.sfx", arguments);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("sfx: DATA/: a file is in the way of this directory"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Nothing extracted."), std::string::npos) << run.output;
    EXPECT_EQ(Drive(), before);
  }
}

// Byte 0x81 cannot start a UTF-8 sequence. Even under a UTF-8 locale, the file is created with
// that raw byte in its name.
TEST_F(HostileArchiveTest, NamesInOtherEncodingsKeepTheirBytes) {
  // Code page 437 as DOS tools write it: 81h is u with diaeresis.
  WriteSfx("cp437.sfx", RawZip({File("\x81" "BER.TXT", "uber", 0)}));
  const ProgramRun run = Extract("cp437.sfx", "", "LC_ALL=C.UTF-8 ");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadText(Run() / "\x81" "BER.TXT"), "uber");
}

// WinZip, 7-Zip on Windows and Java tools store a name in the local code page and its
// UTF-8 form in a Unicode Path field; the field counts only when it is sound.
TEST_F(HostileArchiveTest, UnicodePathFieldsNameTheFileWhenSound) {
  const std::string stored = "CAF\x82.TXT";  // code page 437: 82h is e with acute
  // The CRC covers all 8 bytes of the stored name.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(stored.data()), 8));
  const struct {
    const char* what;
    std::string extra;
    std::string written;  // "" when refused
  } cases[] = {{"sound", test_support::UnicodePathField(crc, "CAF\xC3\x89.TXT"), "CAF\xC3\x89.TXT"},
               {"for another name", test_support::UnicodePathField(crc ^ 1, "CAF\xC3\x89.TXT"), stored},
               // The reader takes the field and then has no name to give: refused.
               {"no UTF-8", test_support::UnicodePathField(crc, "CAF\xC9.TXT"), ""}};
  for (const auto& c : cases) {
    RawEntry entry = File(stored, "coffee", 8);
    entry.extra = c.extra;
    const std::string zip = RawZip({entry, File("SUB/PLAIN.TXT", "plain")});
    // RUN is emptied before each case, so the tree comparison and the is_empty check see only this
    // case's run.
    fs::remove_all(Run());
    fs::create_directories(Run());
    WriteSfx("unicode.sfx", zip);
    WriteFileBytes(Path("unicode.zip"), ToBytes(zip));
    const int expected = c.written.empty() ? 1 : 0;
    EXPECT_EQ(Tailpack("sfx -o packed.sfx unicode.zip").exit_code, expected) << c.what;
    const ProgramRun run = Extract("unicode.sfx", "");
    EXPECT_EQ(run.exit_code, expected) << c.what << ": " << run.output;
    if (c.written.empty()) {
      EXPECT_TRUE(fs::is_empty(Run())) << c.what;
    } else {
      EXPECT_EQ(TreeBelow(Run()), (FileTree{{"SUB/", ""}, {"SUB/PLAIN.TXT", "plain"}, {c.written, "coffee"}}))
          << c.what;
    }
  }
}

// For an empty archive the extractor exits 0 with a message, while both packers refuse it with
// exit 1.
TEST_F(HostileArchiveTest, AnEmptyArchiveWritesNothingAndThePackerRefusesIt) {
  const std::string empty = RawZip({});
  WriteSfx("empty.sfx", empty);
  const ProgramRun run = Extract("empty.sfx", "");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("sfx: the archive holds no files: nothing to extract."), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(Run()));

  WriteFileBytes(Path("empty.zip"), ToBytes(empty));
  Write("SFXSTUB.EXE", "MZ stand-in");
  for (const char* dos : {"", "--dos --stub SFXSTUB.EXE "}) {
    const ProgramRun packed = Tailpack(std::string("sfx ") + dos + "-o out.sfx empty.zip");
    EXPECT_EQ(packed.exit_code, 1) << dos << packed.output;
    EXPECT_NE(packed.output.find("holds no"), std::string::npos) << dos << packed.output;
  }
}

// The end record's count against the records of the central directory, both ways: the
// extractor and both packers refuse the archive as damaged.
TEST_F(HostileArchiveTest, AnEndRecordThatMiscountsTheEntriesIsDamage) {
  Write("SFXSTUB.EXE", "MZ stand-in");
  for (const std::uint16_t stated : {1, 3}) {
    RawZipLayout layout;
    std::string zip = RawZip({File("ONE.TXT", "one"), File("TWO.TXT", "two")}, "", &layout);
    test_support::Patch16(zip, layout.end_record + 8, stated);
    test_support::Patch16(zip, layout.end_record + 10, stated);
    WriteSfx("counted.sfx", zip);
    const ProgramRun run = Extract("counted.sfx", "");
    EXPECT_EQ(run.exit_code, 1) << stated << ": " << run.output;
    EXPECT_NE(run.output.find("damaged ZIP archive"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(Run())) << stated;
    WriteFileBytes(Path("counted.zip"), ToBytes(zip));
    for (const char* dos : {"", "--dos --stub SFXSTUB.EXE "}) {
      const ProgramRun packed = Tailpack(std::string("sfx ") + dos + "-o out.sfx counted.zip");
      EXPECT_EQ(packed.exit_code, 1) << stated << dos << packed.output;
    }
  }
}

// The extractor takes the backslash as a path separator, so "DATA\\" is the same directory as
// "DATA/". The second entry is no clash, and only one DATA/ is made.
TEST_F(HostileArchiveTest, ADirectoryGivenTwiceIsMadeOnce) {
  WriteSfx("twice.sfx", RawZip({Directory("DATA/"), File("DATA/LEVEL.DAT", "level"), Directory("DATA\\")}));
  const ProgramRun run = Extract("twice.sfx", "");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(TreeBelow(Run()), (FileTree{{"DATA/", ""}, {"DATA/LEVEL.DAT", "level"}}));
}

// The refusals of `tailpack verify`: a product whose pieces join into an archive its
// extractor would refuse can never be installed.
TEST_F(HostileArchiveTest, VerifyReportsAProductWhoseArchiveTheExtractorRefuses) {
  const std::string hostile = RawZip({File("GOOD.TXT", "good"), File("../EVIL.TXT", "evil")});
  WriteSfx("host.sfx", hostile);
  std::string dos = "MZ stand-in for SFXSTUB.EXE" + hostile;
  const SfxTrailer trailer = EncodeSfxTrailer(27);
  dos.append(trailer.begin(), trailer.end());
  Write("dos.sfx", dos);
  Write("info", "TDS\r\nGame\r\n\r\n0\r\n\r\n\r\n\r\n0\r\n0\r\n");
  Write("screen", std::string(4000, ' '));
  // The host product in two pieces: the archive is judged whole, after joining.
  const Bytes host = ReadFileBytes(Path("host.sfx"));
  WriteFileBytes(Path("host.x01"), Bytes(host.begin(), host.begin() + 1000));
  WriteFileBytes(Path("host.z02"), Bytes(host.begin() + 1000, host.end()));
  ASSERT_EQ(Tailpack("pack -s '" INSTALL_PROGRAM "' -o INSTALL INSTALL.BIN=screen HOST.X00=info HOST.X01=host.x01 "
                     "HOST.Z02=host.z02 DOS.X00=info DOS.Z01=dos.sfx")
                .exit_code,
            0);

  const ProgramRun run = Tailpack("verify INSTALL");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  // Each product gets its own error with its own extractor's wording: the host refusal and the DOS
  // refusal are told apart, and the total counts both.
  EXPECT_NE(run.output.find("INSTALL: error: product HOST: the extractor refuses\n"
                            "  \"../EVIL.TXT\": a name that leaves the directory"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("INSTALL: error: product DOS: the DOS extractor refuses\n"
                            "  \"../EVIL.TXT\": \"..\", which DOS reads as a way out of the directory"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("tailpack: INSTALL: 2 errors found"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tailpack
