// The packer's ZIP writer: the same bytes on any number of threads, each compression
// setting read back whole by the host extractor, stored entries for what deflate cannot
// shrink, and the entries' systems, attributes and dates for either extractor.
#include "tailpack/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "host_extractor/archive_extraction.h"
#include "host_extractor/archive_source.h"
#include "host_extractor/zip_directory.h"
#include "support/file_tree.h"
#include "support/local_time.h"
#include "support/random_bytes.h"
#include "support/test_folder.h"
#include "tailpack/dos_zip.h"
#include "tailpack/sfx_archive.h"

namespace tailpack {
namespace {

using test_support::LocalTime;

namespace fs = std::filesystem;

// Lines of text repeated until there are enough, then cut to exactly size bytes; text this
// repetitive is what deflate shrinks.
std::string Text(std::size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line)
    text += "Line " + std::to_string(line) + " of the manual: press F1 for help, Esc to leave.\r\n";
  return text.substr(0, size);
}

// The little-endian 16-bit value at offset at, as ZIP headers store it.
std::uint16_t Word(const Bytes& bytes, std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); }

class ZipWriterTest : public test_support::FolderTest {
 protected:
  // The tree that is zipped: an empty directory, 60,000 bytes of text, 20,000 pseudo-random bytes,
  // an empty file, a one-byte file, and a file of text then random bytes in a subdirectory.
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(Files() / "EMPTY");
    AddFile("README.TXT", Text(60000));
    AddFile("NOISE.BIN", PseudoRandomBytes(20000, 7));
    AddFile("NOTHING.TXT", "");
    AddFile("ONE.TXT", "1");
    AddFile("DATA/LEVEL1.DAT", Text(3000) + PseudoRandomBytes(3000, 9));
  }

  // A file of the folder that is zipped, "files".
  void AddFile(const std::string& name, const std::string& content) const { Write("files/" + name, content); }
  // Sets access and modification time to time, on whole seconds.
  void SetTime(const std::string& name, std::time_t time) const {
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (Files() / name).c_str(), times, 0), 0) << name;
  }
  fs::path Files() const { return Path("files"); }

  // The records by name, as the extractors read them.
  static std::map<std::string, ZipRecord> Records(const Bytes& zip) {
    // A later record of the same name replaces an earlier one in the map.
    MemoryArchive bytes(zip);
    std::map<std::string, ZipRecord> records;
    for (const ZipRecord& record : ReadZipDirectory(bytes).records) records[record.name] = record;
    return records;
  }

  // The host extractor's work in a folder of its own, as a tree.
  test_platform::FileTree Extracted(const Bytes& zip, const std::string& name) const {
    // ExtractArchive writes below the working directory, so the test moves into the target and
    // moves back before it checks the report.
    const fs::path target = Path(name);
    fs::create_directories(target);
    const fs::path before = fs::current_path();
    fs::current_path(target);
    MemoryArchive bytes(zip);
    const ExtractionReport report = ExtractArchive(bytes, false);
    fs::current_path(before);
    EXPECT_TRUE(report.Complete());
    return test_platform::TreeBelow(target);
  }
};

// Each of the six settings, DOS or not with three compressions, must give the same bytes on one
// thread and on two.
TEST_F(ZipWriterTest, BytesAreTheSameOnOneThreadAndOnTwo) {
  for (const bool dos : {false, true}) {
    for (const Compression compression : {Compression::kBest, Compression::kFast, Compression::kStore}) {
      ZipOptions options;
      options.compression = compression;
      options.dos = dos;
      options.hidden = {"ONE.TXT"};
      options.threads = 1;
      const Bytes one = ZipDirectory(Files(), options);
      options.threads = 2;
      EXPECT_EQ(ZipDirectory(Files(), options), one) << "dos " << dos << ", compression " << int(compression);
      // Entries in name order, directories before what they hold.
      MemoryArchive bytes(one);
      std::string names;
      for (const ZipRecord& record : ReadZipDirectory(bytes).records) names += record.name + " ";
      // Directories end in "/"; DATA/ comes before DATA/LEVEL1.DAT, and EMPTY/ is kept though it
      // holds nothing.
      EXPECT_EQ(names, "DATA/ DATA/LEVEL1.DAT EMPTY/ NOISE.BIN NOTHING.TXT ONE.TXT README.TXT ");
    }
  }
}

TEST_F(ZipWriterTest, EachCompressionExtractsTheSameFiles) {
  // The tree every compression must restore exactly.
  const test_platform::FileTree original = test_platform::TreeBelow(Files());
  std::map<Compression, std::size_t> sizes;
  for (const auto& [compression, name] :
       {std::pair{Compression::kBest, "best"}, {Compression::kFast, "fast"}, {Compression::kStore, "store"}}) {
    ZipOptions options;
    options.compression = compression;
    const Bytes zip = ZipDirectory(Files(), options);
    EXPECT_EQ(Extracted(zip, name), original) << name;
    const auto records = Records(zip);
    // README.TXT, plain text, is deflated unless storing is asked for.
    EXPECT_EQ(records.at("README.TXT").method, compression == Compression::kStore ? kMethodStored : kMethodDeflated)
        << name;
    sizes[compression] = zip.size();
  }
  // Best must beat fast and fast must beat store, each by at least a byte.
  EXPECT_LT(sizes[Compression::kBest], sizes[Compression::kFast]);
  EXPECT_LT(sizes[Compression::kFast], sizes[Compression::kStore]);
}

TEST_F(ZipWriterTest, WhatDeflateCannotShrinkIsStored) {
  // The files above the whole-file limit take the streaming path; it stores as well.
  for (const std::uint64_t limit : {kWholeFileLimit, std::uint64_t{100}}) {
    ZipOptions options;
    options.whole_file_limit = limit;
    const Bytes zip = ZipDirectory(Files(), options);
    const auto records = Records(zip);
    for (const char* name : {"NOISE.BIN", "ONE.TXT", "NOTHING.TXT"}) {
      // Random bytes, one byte and nothing cannot be shrunk by deflate, so they are stored,
      // compressed size equal to size.
      EXPECT_EQ(records.at(name).method, kMethodStored) << name << ", limit " << limit;
      EXPECT_EQ(records.at(name).compressed_size, records.at(name).size) << name;
    }
    for (const char* name : {"README.TXT", "DATA/LEVEL1.DAT"}) {
      EXPECT_EQ(records.at(name).method, kMethodDeflated) << name << ", limit " << limit;
      EXPECT_LT(records.at(name).compressed_size, records.at(name).size) << name;
    }
    EXPECT_EQ(Extracted(zip, "limit" + std::to_string(limit)), test_platform::TreeBelow(Files()));
  }
}

TEST_F(ZipWriterTest, HostEntriesKeepModesAndExactTimes) {
  // 57 is an odd second, which a DOS time cannot hold; the host entry must keep it.
  const std::time_t time = LocalTime(1995, 6, 15, 12, 34, 57);
  SetTime("README.TXT", time);
  fs::permissions(Files() / "README.TXT", fs::perms(0444));
  fs::permissions(Files() / "DATA" / "LEVEL1.DAT", fs::perms(0755));
  const Bytes zip = ZipDirectory(Files());
  const auto records = Records(zip);
  // The high byte of made_by names the system the entry was made on.
  EXPECT_EQ(records.at("README.TXT").made_by >> 8, 3) << "made on Unix";
  // The high 16 bits of the external attributes hold the Unix mode: 0100444 is a regular file
  // readable by all and writable by none.
  EXPECT_EQ(records.at("README.TXT").external_attributes >> 16, 0100444u);
  EXPECT_EQ(records.at("DATA/").external_attributes >> 16 & S_IFMT, unsigned(S_IFDIR));

  // Extraction must give back the mode and the exact time.
  Extracted(zip, "run");
  struct stat status {};
  ASSERT_EQ(stat((Path("run") / "README.TXT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0444u);
  EXPECT_EQ(status.st_mtime, time) << "the odd second too";
  ASSERT_EQ(stat((Path("run") / "DATA" / "LEVEL1.DAT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0755u);
}

TEST_F(ZipWriterTest, DosEntriesAreMadeOnMsDosWithAttributesAndDates) {
  // Lower-case names, which the DOS entries turn to upper case, as SAVE/GAME1.SAV and SETUP.CFG
  // below show.
  AddFile("save/game1.sav", "saved");
  AddFile("Setup.Cfg", "cfg");
  SetTime("README.TXT", LocalTime(1995, 6, 15, 12, 34, 57));
  // A date before 1980, which a DOS date cannot hold.
  SetTime("ONE.TXT", LocalTime(1970, 1, 2, 0, 0, 0));
  fs::permissions(Files() / "README.TXT", fs::perms(0444));
  ZipOptions options;
  options.dos = true;
  // Hidden names are given as on disk, in their original case.
  options.hidden = {"save", "Setup.Cfg"};
  const Bytes zip = ZipDirectory(Files(), options);
  CheckDosZip(zip, "files", 0);

  const auto records = Records(zip);
  // DOS attribute bits: 0x01 read-only, 0x02 hidden, 0x10 directory, 0x20 archive; directories
  // carry no archive bit.
  const std::map<std::string, std::uint32_t> attributes{
      {"README.TXT", 0x21},  // read-only, archive
      {"NOISE.BIN", 0x20},   {"DATA/", 0x10},
      {"SAVE/", 0x12},       // hidden directory
      {"SAVE/GAME1.SAV", 0x20},
      {"SETUP.CFG", 0x22},  // hidden
  };
  for (const auto& [name, expected] : attributes) {
    ASSERT_TRUE(records.contains(name)) << name;
    // 0x0014: system 0, MS-DOS, in the high byte and 20, version 2.0, in the low byte.
    EXPECT_EQ(records.at(name).made_by, 0x0014) << name;
    EXPECT_EQ(records.at(name).external_attributes, expected) << name;
  }
  // Dates and times from the local headers: two-second steps, an odd second rounded up,
  // and nothing before 1980.
  using DateAndTime = std::pair<std::uint16_t, std::uint16_t>;
  const auto stamp = [&](const std::string& name) {
    const std::size_t at = records.at(name).local_header;
    // The modification time sits 10 bytes into a local header and the date 12 bytes in.
    return DateAndTime(Word(zip, at + 12), Word(zip, at + 10));
  };
  // 1995-06-15 gives year 1995 - 1980 = 15, month 6, day 15; 12:34:57 keeps hours and minutes and
  // halves the seconds after rounding 57 up to 58, giving 29.
  EXPECT_EQ(stamp("README.TXT"), DateAndTime((15 << 9) | (6 << 5) | 15, (12 << 11) | (34 << 5) | 29));
  // 1970-01-02 becomes 1980-01-01 00:00, the earliest DOS date: year 0, month 1, day 1.
  EXPECT_EQ(stamp("ONE.TXT"), DateAndTime((0 << 9) | (1 << 5) | 1, 0));
}

TEST_F(ZipWriterTest, WhatCannotBePackedIsNamed) {
  // A symbolic link is neither a directory nor a regular file.
  fs::create_symlink("README.TXT", Files() / "LINK.TXT");
  try {
    ZipDirectory(Files());
    ADD_FAILURE() << "a link was packed";
  } catch (const std::runtime_error& error) {
    // The message must name the link's path.
    EXPECT_NE(std::string(error.what()).find("LINK.TXT: only directories and regular files can be packed"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace tailpack
