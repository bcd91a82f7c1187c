// Archives from the packer's ZIP writer, as `tailpack build --target dos` makes them:
// the MS-DOS extractor writes every file whole, with its date and its read-only
// attribute, whichever compression made the archive. Over the host platform, read-only
// is the missing write permission and the date the modification time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "extractor_run.h"
#include "support/file_tree.h"
#include "support/local_time.h"
#include "support/random_bytes.h"
#include "tailpack/zip_writer.h"

namespace dos_extractor_test {
namespace {

using test_support::LocalTime;

namespace fs = std::filesystem;

class PackerArchiveTest : public ExtractorRunTest {
 protected:
  void Write(const std::string& name, const std::string& content) {
    const fs::path path = Root() / "files" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  void SetTime(const std::string& name, std::time_t time) {
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (Root() / "files" / name).c_str(), times, 0), 0) << name;
  }
  std::string Zip(tailpack::Compression compression) {
    tailpack::ZipOptions options;
    options.compression = compression;
    options.dos = true;
    options.hidden = {"save.dat"};
    const tailpack::Bytes zip = tailpack::ZipDirectory(Root() / "files", options);
    return std::string(zip.begin(), zip.end());
  }
};

TEST_F(PackerArchiveTest, FilesComeOutWholeWithTheirDatesAndReadOnly) {
  std::string manual;
  for (int line = 0; manual.size() < 40000; ++line) manual += "Chapter " + std::to_string(line) + ": the keys.\r\n";
  Write("manual.txt", manual);
  Write("GAME.EXE", PseudoRandomBytes(9000, 3));
  Write("save.dat", "slot 1");
  Write("data/level1.dat", manual.substr(0, 5000) + PseudoRandomBytes(5000, 4));
  fs::create_directories(Root() / "files" / "empty");
  SetTime("manual.txt", LocalTime(1995, 6, 15, 12, 34, 56));
  fs::permissions(Root() / "files" / "GAME.EXE", fs::perms(0444));

  for (const tailpack::Compression compression :
       {tailpack::Compression::kBest, tailpack::Compression::kFast, tailpack::Compression::kStore}) {
    SCOPED_TRACE(static_cast<int>(compression));
    fs::remove_all(Drive('C'));
    fs::create_directories(Drive('C'));
    ASSERT_EQ(Extract(Zip(compression), ""), 0);
    EXPECT_EQ(ReadHostFile('C', "MANUAL.TXT"), manual);
    EXPECT_EQ(ReadHostFile('C', "DATA/LEVEL1.DAT"), manual.substr(0, 5000) + PseudoRandomBytes(5000, 4));
    EXPECT_EQ(ReadHostFile('C', "GAME.EXE"), PseudoRandomBytes(9000, 3));
    EXPECT_EQ(ReadHostFile('C', "SAVE.DAT"), "slot 1");
    EXPECT_TRUE(fs::is_directory(HostFile('C', "EMPTY")));

    struct stat status {};
    ASSERT_EQ(stat(HostFile('C', "MANUAL.TXT").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, LocalTime(1995, 6, 15, 12, 34, 56));
    EXPECT_NE(status.st_mode & S_IWUSR, 0u);
    ASSERT_EQ(stat(HostFile('C', "GAME.EXE").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IWUSR, 0u) << "read-only";
    fs::permissions(HostFile('C', "GAME.EXE"), fs::perms::owner_write, fs::perm_options::add);
  }
}

}  // namespace
}  // namespace dos_extractor_test
