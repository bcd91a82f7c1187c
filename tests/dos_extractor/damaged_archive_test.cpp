// Archives with sizes and offsets that no sound ZIP holds, as fuzzing found them: the
// MS-DOS extractor must refuse them without reading or writing outside its buffers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_drives.h"
#include "support/test_platform.h"

namespace {

uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

void Patch32(std::string& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

constexpr char kName[] = "README.TXT";
constexpr char kData[] = "Read me first.\r\n";

// Where the fields of the one-entry archive below lie.
struct Layout {
  size_t directory;  // the central directory record
  size_t end;        // the end-of-central-directory record
};

// One stored entry, as a packer writes it.
std::string StoredZip(Layout* layout) {
  const std::string name = kName, data = kData;
  std::string zip;
  Put(zip, 0x04034B50, 4);
  Put(zip, 10, 2);  // version needed
  Put(zip, 0, 2);   // flags
  Put(zip, 0, 2);   // stored
  Put(zip, 0, 4);   // time and date
  Put(zip, Crc32(data), 4);
  Put(zip, static_cast<uint32_t>(data.size()), 4);
  Put(zip, static_cast<uint32_t>(data.size()), 4);
  Put(zip, static_cast<uint32_t>(name.size()), 2);
  Put(zip, 0, 2);
  zip += name + data;
  layout->directory = zip.size();
  Put(zip, 0x02014B50, 4);
  Put(zip, 20, 2);  // version made by
  Put(zip, 10, 2);
  Put(zip, 0, 2);
  Put(zip, 0, 2);
  Put(zip, 0, 4);
  Put(zip, Crc32(data), 4);
  Put(zip, static_cast<uint32_t>(data.size()), 4);
  Put(zip, static_cast<uint32_t>(data.size()), 4);
  Put(zip, static_cast<uint32_t>(name.size()), 2);
  Put(zip, 0, 2);   // extra field
  Put(zip, 0, 2);   // comment
  Put(zip, 0, 2);   // disk
  Put(zip, 0, 2);   // internal attributes
  Put(zip, 0, 4);   // external attributes
  Put(zip, 0, 4);   // local header offset
  zip += name;
  layout->end = zip.size();
  Put(zip, 0x06054B50, 4);
  Put(zip, 0, 2);
  Put(zip, 0, 2);
  Put(zip, 1, 2);
  Put(zip, 1, 2);
  Put(zip, static_cast<uint32_t>(layout->end - layout->directory), 4);
  Put(zip, static_cast<uint32_t>(layout->directory), 4);
  Put(zip, 0, 2);
  return zip;
}

class DosExtractorTest : public test_platform::TempDrivesTest {
 protected:
  // Runs the extractor as A:\SFX.EXE -o in C:\ and gives its exit code.
  int Extract(const std::string& archive) {
    // Behind a program, as the archive's offsets then count from its own first byte.
    WriteHostFile('A', "SFX.EXE", "MZ program\r\n" + archive);
    test_platform::SetOwnPath("A:\\SFX.EXE");
    test_platform::SetCommandTail(" -o");
    return test_platform::RunProgramMain();
  }
};

TEST_F(DosExtractorTest, ExtractsTheSoundArchive) {
  Layout layout;
  ASSERT_EQ(Extract(StoredZip(&layout)), 0);
  EXPECT_EQ(ReadHostFile('C', kName), kData);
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

class DamagedArchiveTest : public DosExtractorTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedArchiveTest, IsRefusedAndNothingIsWritten) {
  const Damage& damage = GetParam();
  Layout layout;
  std::string zip = StoredZip(&layout);
  for (const Patch& patch : damage.patches)
    Patch32(zip, (patch.in_end_record ? layout.end : layout.directory) + patch.field, patch.value);
  zip.append(damage.padding, '\0');
  EXPECT_EQ(Extract(zip), damage.exit_code);
  EXPECT_FALSE(std::filesystem::exists(HostFile('C', kName)));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedArchiveTest,
    ::testing::Values(
        // No readable archive: the end record points outside the file.
        Damage{"directory larger than what precedes it", {{true, 12, 0x10000}}, 2},
        Damage{"directory offset before the file", {{true, 16, 0x10000}}, 2},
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

}  // namespace
