// Archives with sizes and offsets that no sound ZIP holds, as fuzzing found them: the
// MS-DOS extractor must refuse them without reading or writing outside its buffers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "extractor_run.h"
#include "support/raw_zip.h"

namespace dos_extractor_test {
namespace {

using test_support::RawEntry;
using test_support::RawZip;
using test_support::RawZipLayout;

const RawEntry kReadme{.name = "README.TXT", .data = "Read me first.\r\n"};

TEST_F(ExtractorRunTest, ExtractsTheSoundArchive) {
  ASSERT_EQ(Extract(RawZip({kReadme})), 0);
  EXPECT_EQ(ReadHostFile('C', kReadme.name), kReadme.data);
}

struct Patch {
  bool in_end_record;  // else in the central directory record
  size_t field;        // offset of the 32-bit field in its record
  uint32_t value;
};

struct Damage {
  const char* what;
  std::vector<Patch> patches;
  int exit_code;
  size_t padding = 0;  // zero bytes behind the archive, for a reader that runs on
};

class DamagedArchiveTest : public ExtractorRunTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedArchiveTest, IsRefusedAndNothingIsWritten) {
  const Damage& damage = GetParam();
  RawZipLayout layout;
  std::string zip = RawZip({kReadme}, "", &layout);
  for (const Patch& patch : damage.patches)
    test_support::Patch32(zip, (patch.in_end_record ? layout.end_record : layout.directory_records[0]) + patch.field,
                          patch.value);
  zip.append(damage.padding, '\0');
  EXPECT_EQ(Extract(zip), damage.exit_code);
  EXPECT_TRUE(std::filesystem::is_empty(Drive('C')));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedArchiveTest,
    ::testing::Values(
        // No readable archive: the end record points outside the file.
        Damage{"directory larger than what precedes it", {{true, 12, 0x10000}}, 2},
        Damage{"directory offset before the file", {{true, 16, 0x10000}}, 2},
        // The end record's count (offsets 8 and 10) against the records the directory holds.
        Damage{"more entries stated than held", {{true, 8, 0x00020002}}, 2},
        Damage{"no entries stated, one held", {{true, 8, 0}}, 2},
        // Found by fuzzing: both near 2^31, so that subtracting them overflowed.
        Damage{"directory size and offset overflowing", {{true, 12, 0x7F9A0000}, {true, 16, 0x7875A71D}}, 2},
        // The entry is readable but cannot be written.
        Damage{"compressed size of 2 GB or more", {{false, 20, 0xFFFFFFF0}}, 1},
        // Offset 10 holds the method: 8 is deflated.
        Damage{"deflated with a compressed size of 2 GB or more", {{false, 10, 8}, {false, 20, 0xFFFFFFF0}}, 1, 8192},
        Damage{"size of 2 GB or more", {{false, 24, 0x80000000}}, 1},
        Damage{"local header beyond any file", {{false, 42, 0x7FFFFFFF}}, 1},
        Damage{"local header offset wrapping around", {{false, 42, 0xFFFFFFFF}}, 1}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// A ZIP64 locator just before the end record: the archive's directory is described
// elsewhere, which this extractor does not read, whatever the 16-bit record says.
TEST_F(ExtractorRunTest, ArchiveWithAZip64LocatorIsNoReadableArchive) {
  for (const bool empty : {false, true}) {
    RawZipLayout layout;
    std::string zip = RawZip(empty ? std::vector<RawEntry>{} : std::vector<RawEntry>{kReadme}, "", &layout);
    std::string locator = std::string("PK\6\7") + std::string(16, '\0');
    zip.insert(layout.end_record, locator);
    // The directory's offset is unchanged; it now ends 20 bytes before the end record.
    test_support::Patch32(zip, layout.end_record + locator.size() + 12,
                          static_cast<uint32_t>(layout.end_record + locator.size() - layout.directory));
    EXPECT_EQ(Extract(zip), 2) << empty;
    EXPECT_TRUE(std::filesystem::is_empty(Drive('C')));
  }
}

TEST_F(ExtractorRunTest, EmptyArchiveWritesNothing) {
  EXPECT_EQ(Extract(RawZip({})), 0);
  EXPECT_TRUE(std::filesystem::is_empty(Drive('C')));
}

}  // namespace
}  // namespace dos_extractor_test
