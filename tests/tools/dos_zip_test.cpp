// What the packer lets through to the DOS extractor: names it can write as DOS paths, and
// archives it can read (no ZIP64, stored or deflated, the end record where it looks).
#include "tailpack/dos_zip.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_extractor/sfx_trailer.h"
#include "library_io/file_bytes.h"
#include "tailpack/dos_name_suggestion.h"
#include "program_run.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

// One row of the name table: the name handed to DosNameRefusal, and a fragment that the refusal
// text must contain. A null fragment means the name must be accepted. The test only looks for the
// fragment inside the message, so a row stays valid when more text is added around it.
struct NameCase {
  const char* name;
  const char* refusal;  // a part of the reason, or nullptr when the name is accepted
};

// gtest prints parameters with this in its failure reports. Only the quoted name is printed, raw,
// so a name holding bytes such as "CAF\xC3\x89.TXT" appears as those bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class DosNames : public testing::TestWithParam<NameCase> {};

// An accepted name must give exactly nullopt. A refused name must give a message that contains the
// row's fragment, and the full message is printed when it does not.
TEST_P(DosNames, AreAcceptedOnlyAsUpperCaseEightThreePaths) {
  const NameCase& c = GetParam();
  const std::optional<std::string> refusal = DosNameRefusal(c.name);
  if (c.refusal == nullptr) {
    EXPECT_EQ(refusal, std::nullopt);
  } else {
    // ASSERT rather than EXPECT, because the next line dereferences the optional; without this
    // stop, a name that was wrongly accepted would be dereferenced while empty.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
  }
}

// Lower-case names such as "readme.txt" and "DIR\\FILE.TXT" pass, while "CLOCK$" is refused as a
// device. The two long rows check the 79-character limit: eight "XXXXXXXX/" parts are 72
// characters. Adding "IIIIII/" gives 79 and is accepted; adding "IIIIIII/" gives 80 and is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, DosNames,
    testing::Values(NameCase{"README.TXT", nullptr}, NameCase{"GAME", nullptr}, NameCase{"DATA/", nullptr},
                    NameCase{"DATA/MAPS/LEVEL1.DAT", nullptr}, NameCase{"12345678.123", nullptr},
                    NameCase{"!#$%&'()._-@", nullptr}, NameCase{"^`{}~.~", nullptr},
                    NameCase{"CONFIG.SYS", nullptr}, NameCase{"COM5.TXT", nullptr},
                    NameCase{"readme.txt", nullptr}, NameCase{"DATA/level1.dat", nullptr},
                    NameCase{"longname1.txt", "\"longname1.txt\" is no 8.3 name"}, NameCase{"nul.txt", "DOS device NUL"},
                    NameCase{"LONGNAME1.TXT", "no 8.3 name"}, NameCase{"NAME.TEXT", "no 8.3 name"},
                    NameCase{"A.B.C", "no 8.3 name"}, NameCase{".PROFILE", "no 8.3 name"},
                    NameCase{"NAME.", "no 8.3 name"}, NameCase{"SUB/./FILE", "way out of the directory"},
                    NameCase{"SUB/.../FILE", "way out of the directory"}, NameCase{"CON .TXT", "space"},
                    NameCase{"MY FILE.TXT", "space"}, NameCase{"A+B.TXT", "'+'"},
                    NameCase{"DIR\\FILE.TXT", nullptr}, NameCase{"C:FILE.TXT", "drive letter"},
                    NameCase{"C:\\FILE.TXT", "drive letter"},
                    NameCase{"CAF\xC3\x89.TXT", "non-ASCII"}, NameCase{"NUL", "DOS device NUL"},
                    NameCase{"CON.TXT", "DOS device CON"}, NameCase{"SUB/LPT1/FILE.TXT", "DOS device LPT1"},
                    NameCase{"CLOCK$", "DOS device"}, NameCase{"DIR//FILE", "empty name component"},
                    NameCase{"/FILE.TXT", "absolute name"}, NameCase{"", "empty name"},
                    // The extractor keeps 79 characters of a name, a directory's '/' included.
                    NameCase{"AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH/IIIIII/",
                             nullptr},
                    NameCase{"AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH/IIIIIII/",
                             "longer than 79"}));

// A refused name says what a fitting one would be: the refusal gives the distributor the
// name to rename the file to.
struct FittingCase {
  const char* name;
  // The exact result FittingDosName must return, nullopt included. The comparison below covers the
  // whole optional, so an extra suggestion fails just as a missing one does.
  std::optional<std::string> fitting;
};

void PrintTo(const FittingCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class FittingNames : public testing::TestWithParam<FittingCase> {};

// The cases show how a name is made to fit. Spaces and characters such as '+' and '=' are dropped.
// The base is cut to 8 characters and the extension to 3, so "LONGNAME1.TEXT" becomes
// "LONGNAME.TEX". Only the last dot is kept, so "A.B.C" becomes "AB.C". A leading dot goes, so
// ".keep" becomes "KEEP". A name that already fits, like "README.TXT", gets nullopt.
TEST_P(FittingNames, AreUpperCaseEightThreeNamesOrNothing) {
  EXPECT_EQ(FittingDosName(GetParam().name), GetParam().fitting);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FittingNames,
    testing::Values(FittingCase{"Long Name.doc", "LONGNAME.DOC"}, FittingCase{"readme.txt", "README.TXT"},
                    FittingCase{"LONGNAME1.TEXT", "LONGNAME.TEX"}, FittingCase{"A.B.C", "AB.C"},
                    FittingCase{".keep", "KEEP"}, FittingCase{"docs/.gitignore", "DOCS/GITIGNOR"},
                    FittingCase{"My Docs/Read Me.txt", "MYDOCS/README.TXT"}, FittingCase{"sub dir/", "SUBDIR/"},
                    FittingCase{"GAMES\\VERYLONGNAME", "GAMES\\VERYLONG"}, FittingCase{"A+B=C.TXT", "ABC.TXT"},
                    FittingCase{"NAME.", "NAME"}, FittingCase{"DIR//FILE", "DIR/FILE"},
                    // Nothing when no fitting name is left, or it would name a device.
                    FittingCase{"+++", std::nullopt}, FittingCase{"con.txt", std::nullopt},
                    FittingCase{"README.TXT", std::nullopt}));

// A refusal ends with "; a name that fits:" and the suggestion. A name that starts with a dot also
// gets a sentence about Unix hidden files. A device name gets no suggestion at all, which is
// checked by the absence of "fits".
TEST(DosNames, RefusalsNameAFittingNameAndExplainDotFiles) {
  EXPECT_NE(DosNameRefusal("Long Name.doc")->find("; a name that fits: \"LONGNAME.DOC\""), std::string::npos);
  const std::string dot_file = *DosNameRefusal("DATA/.keep");
  EXPECT_NE(dot_file.find("\".keep\" starts with a dot, as the names of hidden files on Unix do"), std::string::npos)
      << dot_file;
  EXPECT_NE(dot_file.find("a name that fits: \"DATA/KEEP\""), std::string::npos) << dot_file;
  EXPECT_EQ(DosNameRefusal("CON.TXT")->find("fits"), std::string::npos) << "no name is offered for a device";
}

// The libarchive write callback: the client data pointer is the Bytes vector given to
// archive_write_open. Returning the full size tells libarchive that every byte was taken.
la_ssize_t AppendToBytes(archive*, void* bytes, const void* block, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(block);
  static_cast<Bytes*>(bytes)->insert(static_cast<Bytes*>(bytes)->end(), first, first + size);
  return static_cast<la_ssize_t>(size);
}

// A ZIP archive of small files, deflated, as libarchive writes it with the given options.
Bytes MakeZip(const std::vector<std::string>& names, const char* options = nullptr) {
  // Collects everything AppendToBytes receives; the writer refers to it until archive_write_close.
  Bytes zip;
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_zip_set_compression_deflate(writer);
  if (options != nullptr) {
    // EXPECT, not ASSERT, so a rejected option string is reported and the archive is still built
    // with the default settings.
    EXPECT_EQ(archive_write_set_options(writer, options), ARCHIVE_OK) << options;
  }
  // Without this, libarchive pads the last block with zeros. Here the archive ends exactly at its
  // end record, which WithComment and the damage test reach at zip.size() - 22.
  archive_write_set_bytes_in_last_block(writer, 1);
  archive_write_open(writer, &zip, nullptr, AppendToBytes, nullptr);
  for (const std::string& name : names) {
    archive_entry* entry = archive_entry_new();
    // A directory is known only by the trailing slash. The same test decides below whether the
    // entry gets any data.
    const bool directory = name.back() == '/';
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    const std::string data = directory ? "" : "The file " + name + ", long enough to be deflated: " + name;
    archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, data.data(), data.size());
    archive_entry_free(entry);
  }
  // Flushes what libarchive still holds, including the central directory and end record. It has to
  // come before zip is returned.
  archive_write_close(writer);
  archive_write_free(writer);
  return zip;
}

// The central directory record of the named entry.
std::size_t DirectoryRecord(const Bytes& zip, const std::string& name) {
  for (std::size_t i = 0; i + 46 + name.size() <= zip.size(); ++i)
    if (std::memcmp(&zip[i], "PK\1\2", 4) == 0 && (zip[i + 28] | zip[i + 29] << 8) == static_cast<int>(name.size()) &&
        std::memcmp(&zip[i + 46], name.data(), name.size()) == 0)
      return i;
  ADD_FAILURE() << name << " not in the central directory";
  return 0;
}

// Writes the low 16 bits little-endian: 0xFFF0 becomes F0 then FF. Higher bits are dropped.
void SetWord(Bytes& zip, std::size_t at, unsigned value) {
  zip[at] = value & 0xFF;
  zip[at + 1] = (value >> 8) & 0xFF;
}

// A comment of the given length behind the end record.
Bytes WithComment(Bytes zip, std::size_t length) {
  SetWord(zip, zip.size() - 2, static_cast<unsigned>(length));
  zip.insert(zip.end(), length, 'c');
  return zip;
}

// The message CheckDosZip throws, or "" when it accepts the archive.
std::string Refusal(const Bytes& zip, std::size_t trailer_size = 16) {
  try {
    CheckDosZip(zip, "game.zip", trailer_size);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

// Accepted both deflated, which is MakeZip's default, and stored.
TEST(DosZip, ArchiveOfUpperCaseNamesIsAccepted) {
  EXPECT_EQ(Refusal(MakeZip({"DATA/", "DATA/LEVEL1.DAT", "README.TXT"})), "");
  EXPECT_EQ(Refusal(MakeZip({"README.TXT"}, "zip:compression=store")), "");
}

// The message lists each refused entry on its own two-space-indented line, named upper-case.
// GOOD.TXT is missing from the list. "readme.txt" comes first and is kept; the later "README.TXT"
// is the one refused as a clash. The device is named in upper case too.
TEST(DosZip, EveryRefusedEntryIsNamedAsDosTakesIt) {
  const std::string refusal = Refusal(MakeZip({"GOOD.TXT", "readme.txt", "LongName1.txt", "README.TXT", "con"}));
  EXPECT_EQ(refusal,
            "game.zip: the DOS extractor refuses\n"
            "  \"LONGNAME1.TXT\": \"LONGNAME1.TXT\" is no 8.3 name (1 to 8 characters, then a dot and 1 to 3); a name "
            "that fits: \"LONGNAME.TXT\"\n"
            "  \"README.TXT\": name taken by another entry\n"
            "  \"CON\": \"CON\" would name the DOS device CON");
}

// The entries come back in archive order. Names are upper-cased, a trailing '/' marks the
// directory flag, and the size is that of the uncompressed text, not the deflated one.
TEST(DosZip, EntriesComeAsDosTakesThem) {
  const std::vector<ArchiveEntry> entries = CheckDosZip(MakeZip({"data/", "data/Level1.dat", "readme.txt"}), "game.zip", 16);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "DATA/");
  EXPECT_TRUE(entries[0].directory);
  EXPECT_EQ(entries[1].name, "DATA/LEVEL1.DAT");
  EXPECT_EQ(entries[2].name, "README.TXT");
  EXPECT_EQ(entries[2].size, std::string("The file readme.txt, long enough to be deflated: readme.txt").size());
}

// 8193 entries (F0 to F8192) are refused. After pop_back, exactly 8192 pass, which pins the limit
// from both sides.
TEST(DosZip, ArchivesThatHoldNothingOrTooMuchAreRefused) {
  EXPECT_NE(Refusal(MakeZip({})).find("game.zip: the archive holds no files"), std::string::npos) << Refusal(MakeZip({}));
  std::vector<std::string> names;
  for (int i = 0; i <= 8192; ++i) names.push_back("F" + std::to_string(i));
  const std::string refusal = Refusal(MakeZip(names, "zip:compression=store"));
  EXPECT_EQ(refusal, "game.zip: the DOS extractor refuses\n  more than 8192 entries");
  names.pop_back();
  EXPECT_EQ(Refusal(MakeZip(names, "zip:compression=store")), "");
}

// The central-record fields patched here are: offset 8, the general-purpose flags, where bit 0
// marks encryption; offset 10, the compression method, where 12 is bzip2; and offset 42, the
// local-header offset. The value 7 points into the middle of A.TXT's local header.
TEST(DosZip, EntriesTheExtractorCannotUnpackAreRefused) {
  Bytes encrypted = MakeZip({"A.TXT", "B.TXT"});
  encrypted[DirectoryRecord(encrypted, "B.TXT") + 8] |= 1;
  Bytes bzip2 = MakeZip({"A.TXT"});
  SetWord(bzip2, DirectoryRecord(bzip2, "A.TXT") + 10, 12);
  Bytes moved = MakeZip({"A.TXT"});
  SetWord(moved, DirectoryRecord(moved, "A.TXT") + 42, 7);

  // Only B.TXT is named; the sound A.TXT before it is left out of the message.
  EXPECT_EQ(Refusal(encrypted),
            "game.zip: the DOS extractor refuses\n  \"B.TXT\": encrypted: it needs a password, which the DOS "
            "extractor cannot ask for");
  EXPECT_NE(Refusal(bzip2).find("\"A.TXT\": compression method 12"), std::string::npos) << Refusal(bzip2);
  EXPECT_NE(Refusal(moved).find("\"A.TXT\": damaged archive"), std::string::npos) << Refusal(moved);
}

TEST(DosZip, Zip64IsRefused) {
  const std::string refusal = Refusal(MakeZip({"README.TXT"}, "zip:zip64"));
  EXPECT_NE(refusal.find("ZIP64"), std::string::npos) << refusal;
}

// The same archive with the longest comment passes with the 16-byte trailer. When the check is
// told the trailer is 18 bytes, the two extra bytes push the end record's start out of the
// searched tail, and the comment is blamed.
TEST(DosZip, EndRecordMustLieWhereTheExtractorLooksBehindTheTrailer) {
  // The extractor searches the last 65574 bytes of its file for the end record: the
  // longest comment and the 16-byte trailer, and no more.
  const Bytes zip = MakeZip({"README.TXT"});
  EXPECT_EQ(Refusal(WithComment(zip, 65535)), "");
  EXPECT_NE(Refusal(WithComment(zip, 65535), 18).find("its comment of 65535 bytes is too long"), std::string::npos);
}

// The end record is the last 22 bytes. Offset 4 is the number of this disk, and offset 16 is the
// central directory's start, which here is set far past a one-file archive.
TEST(DosZip, DamagedArchivesAreRefused) {
  const Bytes zip = MakeZip({"README.TXT"});
  Bytes multi_disk = zip;
  SetWord(multi_disk, multi_disk.size() - 22 + 4, 1);
  Bytes directory_outside = zip;
  SetWord(directory_outside, directory_outside.size() - 22 + 16, 0xFFF0);

  // Cut short, the record reaches into the trailer, as it would behind the extractor.
  EXPECT_NE(Refusal(Bytes(zip.begin(), zip.end() - 10)).find("cannot read this archive"), std::string::npos)
      << Refusal(Bytes(zip.begin(), zip.end() - 10));
  EXPECT_NE(Refusal(multi_disk).find("several disks"), std::string::npos);
  EXPECT_NE(Refusal(directory_outside).find("central directory lies outside"), std::string::npos);
  EXPECT_NE(Refusal(Bytes{}).find("no end record"), std::string::npos);
}

// tailpack sfx --dos and build --target dos as programs, with stand-ins for the DOS stubs.
class DosCommands : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    Write("SFXSTUB.EXE", "MZ stand-in");
    Write("INSTALL.EXE", "MZ installer stand-in");
  }
  // Runs the real tailpack binary in the test folder; the source path is relative to that folder.
  ProgramRun Sfx(const std::string& source) const {
    return RunIn(Folder(), TailpackProgram() + " sfx --dos --stub SFXSTUB.EXE -o OUT.EXE " + source);
  }
};

TEST_F(DosCommands, ArchiveAndTrailerFollowTheDosStub) {
  Write("game/README.TXT", "read me");
  Write("game/DATA/LEVEL1.DAT", "level one");
  Write("game/save/slot1.sav", "saved");  // written as DOS writes it, upper case
  const ProgramRun run = Sfx("game");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("OUT.EXE: 5 entries"), std::string::npos) << run.output;

  const Bytes sfx = ReadFileBytes(Path("OUT.EXE"));
  // Makes sure the stub and the trailer can both be sliced off before the slices below are taken.
  ASSERT_GT(sfx.size(), 11 + kSfxTrailerSize);
  EXPECT_EQ(std::string(sfx.begin(), sfx.begin() + 11), "MZ stand-in");
  SfxTrailer trailer;
  std::copy(sfx.end() - kSfxTrailerSize, sfx.end(), trailer.begin());
  EXPECT_EQ(DecodeSfxTrailer(trailer, sfx.size()), 11u);
  EXPECT_EQ(Refusal(Bytes(sfx.begin() + 11, sfx.end() - kSfxTrailerSize)), "");
}

// The source is given once as a folder and once as a ZIP made by the zip program. Every entry name
// has to appear at least twice in the output, in the central record and in the local header. The
// lower-case fragments "eadme" and "etup" must appear nowhere, so no field keeps the original
// spelling; find is case-sensitive, so "README" does not match them.
TEST_F(DosCommands, LowerCaseNamesAreWrittenAsDosTakesThem) {
  Write("game/Readme.txt", "read me");
  Write("game/data/level1.dat", "level one");
  Write("zipped/Setup.exe", "program");
  ASSERT_EQ(RunIn(Path("zipped"), "zip -qr ../zipped.zip .").exit_code, 0);
  for (const char* source : {"game", "zipped.zip"}) {
    const ProgramRun run = Sfx(source);
    ASSERT_EQ(run.exit_code, 0) << source << ": " << run.output;
    const Bytes sfx = ReadFileBytes(Path("OUT.EXE"));
    const std::vector<ArchiveEntry> entries =
        CheckDosZip(Bytes(sfx.begin() + 11, sfx.end() - kSfxTrailerSize), source, kSfxTrailerSize);
    const std::string text(sfx.begin(), sfx.end());
    for (const ArchiveEntry& entry : entries) {
      // In the directory record and in the local header.
      const std::size_t first = text.find(entry.name);
      EXPECT_NE(first, std::string::npos) << entry.name;
      EXPECT_NE(text.find(entry.name, first + 1), std::string::npos) << entry.name;
    }
    // These fragments match only the lower-case forms.
    EXPECT_EQ(text.find("eadme"), std::string::npos) << source;
    EXPECT_EQ(text.find("etup"), std::string::npos) << source;
  }
}

// On Linux the clash folder holds two distinct files that DOS would take as the same name. In
// every case the packer must exit 1 and OUT.EXE must not exist, so a refusal never leaves a partly
// written output.
TEST_F(DosCommands, RefusalsWriteNothing) {
  Write("clash/README.TXT", "x");
  Write("clash/readme.txt", "x");
  Write("long/LONGNAME1.EXE", "x");
  Write("device/AUX.DAT", "x");
  WriteFileBytes(Path("zip64.zip"), MakeZip({"README.TXT"}, "zip:zip64"));
  const struct {
    const char* source;
    const char* message;
  } cases[] = {{"clash", "clash: the DOS extractor refuses\n  \"README.TXT\": name taken by another entry"},
               {"long", "\"LONGNAME1.EXE\" is no 8.3 name"},
               {"device", "\"AUX.DAT\" would name the DOS device AUX"},
               {"zip64.zip", "zip64.zip: the DOS extractor cannot read this archive: a ZIP64 archive"}};
  for (const auto& c : cases) {
    const ProgramRun run = Sfx(c.source);
    EXPECT_EQ(run.exit_code, 1) << c.source << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(Path("OUT.EXE"))) << c.source;
  }
}

TEST_F(DosCommands, BuildForDosRefusesTheSameEntriesAtTheProductsFiles) {
  Write("game/GAME.EXE", "x");
  Write("game/README.TXT", "x");
  Write("game/readme.txt", "x");
  Write("title.txt", "Title");
  Write("installer.toml",
        "target = \"dos\"\noutput = \"OUT.EXE\"\ninstaller_stub = \"INSTALL.EXE\"\n"
        "extractor_stub = \"SFXSTUB.EXE\"\ntitle_screen = \"title.txt\"\n\n"
        "[[product]]\nbase = \"GAME\"\ntitle = \"Game\"\nrequired_space = \"auto\"\nfiles = \"game\"\n");
  const ProgramRun run = RunIn(Folder(), TailpackProgram() + " build installer.toml");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("installer.toml:11:9: game: the DOS extractor refuses\n"
                            "  \"README.TXT\": name taken by another entry"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(std::filesystem::exists(Path("OUT.EXE")));
}

}  // namespace
}  // namespace tailpack
