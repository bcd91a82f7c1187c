// Archives that the MS-DOS extractor writes: names by the DOS rule that merely look
// like refused ones, and directories as DOS and Windows tools mark them, by the
// directory attribute alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "extractor_run.h"
#include "support/file_tree.h"
#include "support/raw_zip.h"

namespace dos_extractor_test {
namespace {

using test_platform::FileTree;
using test_support::RawEntry;
using test_support::RawZip;

// Each parameter is a name the extractor must write under exactly that name.
class AcceptedNameTest : public ExtractorRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AcceptedNameTest, IsWritten) {
  // Extract passes " -o" by default; exit code 0 means every entry was written.
  ASSERT_EQ(Extract(RawZip({{.name = GetParam(), .data = "data"}})), 0);
  EXPECT_EQ(ReadHostFile('C', GetParam()), "data");
}

// Device names with extra letters or an extension, a name filling 8.3 exactly, punctuation, and
// paths whose directories must be made on the way.
INSTANTIATE_TEST_SUITE_P(Names, AcceptedNameTest,
                         ::testing::Values("CONFIG.SYS", "CONS", "NULL.DAT", "AUXDATA", "COM", "LPT.TXT", "PRNT",
                                           "CLOCK.DAT", "COM5.DAT", "DATA/LPT.DAT", "12345678.123", "A", "$#&'(){}.~_-",
                                           "SUB/DEEP/FILE.TXT"));

// DOS upper-cases every name it is given; the extractor writes and checks the name so.
TEST_F(ExtractorRunTest, LowerCaseNamesAreWrittenAsDosTakesThem) {
  // "Data/" is a directory by its trailing slash, and "data/Level1.Dat" falls into it once both
  // names are upper-cased.
  ASSERT_EQ(Extract(RawZip({{.name = "readme.txt", .data = "a"},
                            {.name = "Data/", .data = ""},
                            {.name = "data/Level1.Dat", .data = "b"}})),
            0);
  // FileTree lists a directory with a trailing '/' and empty contents.
  EXPECT_EQ(test_platform::TreeBelow(Drive('C')), (FileTree{{"DATA/", ""}, {"DATA/LEVEL1.DAT", "b"}, {"README.TXT", "a"}}));
}

// One archive and the complete tree expected below C: after extracting it.
struct DirectoryCase {
  // Label used by PrintTo and turned into the test name.
  const char* what;
  std::vector<RawEntry> entries;
  FileTree written;
};

// Lets gtest name a failing case by its label instead of dumping its entries.
void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.what; }

class DirectoryTest : public ExtractorRunTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DirectoryTest, IsMade) {
  ASSERT_EQ(Extract(RawZip(GetParam().entries)), 0);
  // The whole tree is compared, so a directory written as a file, or any extra file, fails the
  // case.
  EXPECT_EQ(test_platform::TreeBelow(Drive('C')), GetParam().written);
}

// High byte is the ZIP host system, low byte 0x14 the version 2.0 that made the entry.
constexpr uint16_t kMadeOnNtfs = 0x0A14;
constexpr uint16_t kMadeOnVfat = 0x0E14;

// The cases cover the attribute alone, the name ending in '/' or '\' given twice without failing,
// a directory implied only by a file's path, and a Unix entry whose 0x10 bit must not make it a
// directory.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DirectoryTest,
    ::testing::Values(
        DirectoryCase{"by attribute, empty",
                      {{.name = "EMPTY", .external_attributes = test_support::kDosDirectory}},
                      {{"EMPTY/", ""}}},
        DirectoryCase{"by attribute, with a file inside",
                      {{.name = "SUB", .external_attributes = test_support::kDosDirectory},
                       {.name = "SUB\\A.TXT", .data = "a"}},
                      {{"SUB/", ""}, {"SUB/A.TXT", "a"}}},
        DirectoryCase{"by attribute, made on NTFS and VFAT",
                      {{.name = "NT", .made_by = kMadeOnNtfs, .external_attributes = test_support::kDosDirectory},
                       {.name = "VFAT", .made_by = kMadeOnVfat, .external_attributes = test_support::kDosDirectory}},
                      {{"NT/", ""}, {"VFAT/", ""}}},
        DirectoryCase{"by name, twice, and implied by a file",
                      {{.name = "DOC/"}, {.name = "DOC\\"}, {.name = "DOC/SUB/A.TXT", .data = "a"}},
                      {{"DOC/", ""}, {"DOC/SUB/", ""}, {"DOC/SUB/A.TXT", "a"}}},
        // The low byte holds MS-DOS attributes only for archives from DOS and Windows.
        DirectoryCase{"a Unix file with the bit that would be the directory attribute",
                      {{.name = "PLAIN",
                        .data = "p",
                        .made_by = test_support::kMadeOnUnix,
                        .external_attributes = test_support::UnixMode(0100644) | 0x10}},
                      {{"PLAIN", "p"}}}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) {
      std::string name;
      // Test names allow only letters, digits and underscores, so "by attribute, empty" becomes
      // "by_attribute__empty"; the cast keeps isalnum defined for bytes above 127.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace
}  // namespace dos_extractor_test
