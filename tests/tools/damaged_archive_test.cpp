// Archives that fuzzing found to break the host extractor or the packer, kept so that the
// faults stay mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "host_extractor/archive_extraction.h"
#include "host_extractor/archive_source.h"
#include "library_io/file_bytes.h"
#include "program_run.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// Each pair of hex digits becomes one byte: "0aff" gives 0x0A, 0xFF. The loop condition i + 1 <
// size drops a lone trailing digit. std::stoi throws std::invalid_argument on a pair with no hex
// digit.
Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// A ZIP archive of tailpack sfx with a few bytes of its central directory changed (once
// read by libarchive to a fatal status without an error text).
const std::string kFatalWithoutText =
    "504b03041400000000008d7e8c5d00000000000000000000000005001800444154412f5554050001ba6d1d6b75780b00"
    "0104000000000400000000504b03041400080008008d7e8c5d0000000000000000b00700000e001800444154412f4c45"
    "56454c2e4441545554050001ba6d1d6b75780b000104000000444154412f5554050001ba6d1d6b75780b000104000000"
    "000400000000504b03041400080008008d7e8c5d0000000000000000b00700000e001800444154412f4c4556454c2e44"
    "41545554050001ba6d1d6b75780b000104000000000400000000abcec94ccf2849ae4cccd349ca294dad7d3475caa3a9"
    "13460c9acef568ea4405aa02a0812043abcb33324b526b51a5a67520236411543644004d87029a7a3449b821285656c3"
    "e3b7168fc3e0fa900d413310898bc1c4e0e1b11e2182d30998814c2e4441545554050001ba6d1d6b75780b0001040000"
    "00000400000000abcec94ccf2849ae4cccd349ca294dad7d3475caa3a913460c9acef568ea4405aa02a0812043abcb33"
    "324b526b51a5a67520236411543644004d87029a7a3449b821285656c3e3b7168fc3e0fa900d413310898bc1c4e0e1b1"
    "1e2182d3099881a4803b4c30d4632a44b3883c47e10f176c01444aa8106737aa2f717b1b99242389285015c0bc58999a"
    "93935f8eee49200856f054f0537057f0517055d0557003f2402c05b068b042888223900f1209c262387141f9684a0331"
    "4841212dbf48c13758d7c53f58a1383fada43cb1289504dd045c4695d044f8096ce8ac812e41e989e67260a7241665a7"
    "172556026babc4e4ec5a60626e1839a8ba960b00504b070883da6e6efd000000b0070000504b03041400000000008c7e"
    "8c5d00000000000000000000000006001800454d5054592f5554050001b96d1d6b75780b000104000000000400000000"
    "504b03041400080008008c7e8c5d0000000000000000120000000800180047414d452e4558455554050001b96d1d6b75"
    "780b0001040000000004000000000bc948557077f475552828ca4f2f4acce5e50200504b0708efed71c7140000001200"
    "0000504b010214031400000000008d7e8c5d00000000000000000000000005001800000000000000000813beffffffff"
    "bb4154412f5554050001ba6d1d6b75780b000104000000000400000000504b010214031400080008008d7e8c5d83da6e"
    "6e0000504b05060000000004000400390100002a0200000000";

// Its first entry claims 1414868825 bytes and breaks off after 830: libarchive's writer,
// freed with the entry open, stretched the file to the claimed size.
const std::string kEntryCutShort =
    "504b0304140000000000397f8c5d0000000000000000000000000500180044542f55414154050001ff6e1d6b75780b00"
    "0104000000000400000000504b0304140008000800397f8c5d0000000000000000b00700000e001800444154412d4c72"
    "756e2f6c696e6b2f54050001ff6e1d6b75780b000104000000000400000000abcec94ccf2849ae4cccd349ca294dad7d"
    "3475caa3a913460c9acef568ea4405aa02a0812043abcb33324b526b51a5a67520236411543644004d87029a7a3449b8"
    "21285656c3e3b716713c1f056ff2becc10898bc1c4e0e1b11e2182d3099881a4803b4c30d4632a44b3883c47e10f176c"
    "01444aa8106737aa2f717b1b99242389285015c0bc58999a93935f8eee49200856f054f0537057f0517055d0557003f2"
    "402c05b068b042888223900f1209c262387141f9684a03314841212dbf48c13758d7c53f58a1383fada43cb1289504dd"
    "045c4695d044f8096ce8ac812e41e989e67255a7241665a7172556026babc4e4ec5a60626e1839a8ba960b00504b0708"
    "83da6e6efd000000b0070000504b0304140000000000397f8c5d00000000000000000000000006001800454d5054592f"
    "5554050001ff6e1d6b75780b000104000000000400000000504b0304140008000800397f8c5d00000000000000001200"
    "00000800180007414d452e4558455554050001ff6e1d6b75780b0001040000000000000b000004c948557077f4755528"
    "28ca4f2f4acce5e50200504b0708efed71c71400000012000000504b01021400000014000300397f8c5d72756e2f454d"
    "5054592f5554050018000000000000000000ed4100000000444154412f5554050001ff6e1d6b75780b00010400000000"
    "0400000000504b010214032a8c007f39000800085d83da6e6efd000000b00700000e0018000000000000000000a4813b"
    "000000444154412f4c4556454c2e4441545554050001ff6e1d6b75780b000104000000000400000000504b0102140314"
    "0000000000397f8c5d000000000000000000000000060018000000000000000000ed418c010000454d5054592f555405"
    "0001ff6e1d6b75780b000104000000000400000000504b01021403140008000800397f8c5defed71c714000000120000"
    "00080018000000000000000000a481c801000047414d452e4558455554050001ff6e1d6b75780b000104000000000400"
    "000000504b05060000000004000400390100002a0200000000";

// Extraction goes into the empty "run" folder, so anything found there afterwards was written by
// the extractor.
class DamagedArchiveTest : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(Path("run"));
  }

  // Extracts in "run" with -o; the report, or a report of one refusal when there was no
  // archive to read.
  ExtractionReport Extract(const Bytes& zip) const {
    // Extraction writes relative to the working directory, so it is switched to "run" for the call
    // and set back afterwards. Otherwise later tests would work from the wrong place.
    const fs::path before = fs::current_path();
    fs::current_path(Path("run"));
    ExtractionReport report;
    try {
      // A runtime_error from opening or extracting the archive becomes a single refusal. That way
      // every test checks the same kind of report, whether or not an archive could be read.
      MemoryArchive archive(zip);
      report = ExtractArchive(archive, true);
    } catch (const std::runtime_error& error) {
      report.refusals.push_back(error.what());
    }
    fs::current_path(before);
    return report;
  }
};

TEST_F(DamagedArchiveTest, ExtractorWritesNothingOfAnArchiveWhoseDirectoryIsDamaged) {
  const ExtractionReport report = Extract(FromHex(kFatalWithoutText));
  EXPECT_FALSE(report.refusals.empty());
  // Fails if even one file or directory of the archive reached the disk before the damage was
  // found.
  EXPECT_TRUE(fs::is_empty(Path("run")));
}

TEST_F(DamagedArchiveTest, ExtractorLeavesNoFileOfAnEntryCutShort) {
  const Bytes zip = FromHex(kEntryCutShort);
  const ExtractionReport report = Extract(zip);
  // The entry that breaks off early must keep the report from counting as complete.
  EXPECT_FALSE(report.Complete());
  // No file may be larger than the whole archive. A file stretched to the entry's claimed
  // 1414868825 bytes would fail this check.
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(Path("run"))) {
    if (item.is_regular_file()) {
      EXPECT_LE(item.file_size(), zip.size()) << item.path();
    }
  }
}

TEST_F(DamagedArchiveTest, PackerRefusesAnArchiveWhoseDirectoryIsDamaged) {
  WriteFileBytes(Path("bad.zip"), FromHex(kFatalWithoutText));
  // The packer is run as its own process, so a crash in it shows up as a wrong exit code instead
  // of ending the test binary.
  const ProgramRun run = RunIn(Folder(), TailpackProgram() + " sfx -o out.sfx bad.zip");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("bad.zip: damaged ZIP archive ("), std::string::npos) << run.output;
  // Besides the refusal message, the packer must not leave a partly written output.
  EXPECT_FALSE(fs::exists(Path("out.sfx")));
}

}  // namespace
}  // namespace tailpack
