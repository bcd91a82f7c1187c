// Entries whose data turns out damaged only as it is written (a CRC that does not
// match, data cut short, more data than the entry states), and a disk that fills up:
// the entry is reported, no partial or damaged file is left, an existing file stays as
// it was, and the entries after it are still written.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "extractor_run.h"
#include "platform/host/host.h"
#include "support/file_tree.h"
#include "support/raw_zip.h"

namespace dos_extractor_test {
namespace {

using test_platform::FileTree;
using test_support::RawEntry;
using test_support::RawZip;

struct DamagedData {
  const char* what;
  RawEntry entry;  // named DATA.TXT
};

void PrintTo(const DamagedData& c, std::ostream* out) { *out << c.what; }

class DamagedDataTest : public ExtractorRunTest, public ::testing::WithParamInterface<DamagedData> {};

const std::string kText(5000, 'x');

TEST_P(DamagedDataTest, LeavesTheExistingFileAndWritesTheOthers) {
  RawEntry damaged = GetParam().entry;
  damaged.name = "DATA.TXT";
  WriteHostFile('C', "DATA.TXT", "sound");
  EXPECT_EQ(Extract(RawZip({{.name = "BEFORE.TXT", .data = "before"}, damaged,
                            {.name = "AFTER.TXT", .data = "after", .method = 8}})),
            1);
  EXPECT_EQ(test_platform::TreeBelow(Drive('C')),
            (FileTree{{"BEFORE.TXT", "before"}, {"DATA.TXT", "sound"}, {"AFTER.TXT", "after"}}));
}

std::string Cut(const std::string& data, size_t size) { return data.substr(0, size); }

INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedDataTest,
    ::testing::Values(
        DamagedData{"stored with a wrong CRC", {.data = kText, .crc = 1234}},
        DamagedData{"deflated with a wrong CRC", {.data = kText, .method = 8, .crc = 1234}},
        DamagedData{"deflated data cut short",
                    {.data = kText, .method = 8, .raw_data = Cut(test_support::Deflated(kText), 5)}},
        DamagedData{"deflated to less than stated", {.data = kText, .method = 8, .size = 6000}},
        DamagedData{"deflated to more than stated", {.data = kText, .method = 8, .size = 4999}},
        // 50 MB of zeros deflate to about 50 KB; the extractor must stop near the
        // stated 1,000 bytes instead of writing them out.
        DamagedData{"a bomb", {.data = std::string(50 << 20, '\0'), .method = 8, .size = 1000}},
        DamagedData{"not deflate data", {.data = kText, .method = 8, .raw_data = std::string(100, '\xFF')}}),
    [](const ::testing::TestParamInfo<DamagedData>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// A disk that fills up part-way through a file: writes to the files (handles from 5
// on; 1 is the screen) come short from the given write on.
int short_writes_from = 0;
int file_writes = 0;
host::Fault DiskFillsUp(const host::ServiceCall& call) {
  if (call.service != host::Service::kFileWrite || call.file < 5) return host::Fault::kNone;
  return ++file_writes >= short_writes_from ? host::Fault::kShort : host::Fault::kNone;
}

TEST_F(ExtractorRunTest, AFullDiskLeavesNoPartOfTheFile) {
  WriteHostFile('C', "BIG.DAT", "sound");
  short_writes_from = 2;
  file_writes = 0;
  host::SetFaultHook(DiskFillsUp);
  // Stored data goes out 32 KB at a time: the second write is part-way through.
  const int exit_code = Extract(RawZip({{.name = "BIG.DAT", .data = std::string(80000, 'b')},
                                        {.name = "DEFLATED.DAT", .data = kText, .method = 8}}));
  host::SetFaultHook(nullptr);
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(test_platform::TreeBelow(Drive('C')), (FileTree{{"BIG.DAT", "sound"}}));
}

TEST_F(ExtractorRunTest, ReplacesAnExistingFileOnlyWithOptionO) {
  WriteHostFile('C', "README.TXT", "old");
  const std::string zip = RawZip({{.name = "README.TXT", .data = "new"}, {.name = "OTHER.TXT", .data = "other"}});
  EXPECT_EQ(Extract(zip, ""), 1);
  EXPECT_EQ(test_platform::TreeBelow(Drive('C')), (FileTree{{"README.TXT", "old"}, {"OTHER.TXT", "other"}}));
  EXPECT_EQ(Extract(zip, " -o"), 0);
  EXPECT_EQ(test_platform::TreeBelow(Drive('C')), (FileTree{{"README.TXT", "new"}, {"OTHER.TXT", "other"}}));
}

}  // namespace
}  // namespace dos_extractor_test
