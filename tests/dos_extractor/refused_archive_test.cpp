// Archives that the MS-DOS extractor must refuse as a whole before it writes anything:
// names that MS-DOS would read as something else (leaving the directory, a device, a
// cut or changed name), entries it cannot write (links, encryption, unknown methods,
// data outside the archive), entries that would land in one file, and entries that
// clash with what the disk holds. Each runs in C:\ONE\TWO; the whole tree of the
// drives must stay as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "extractor_run.h"
#include "support/file_tree.h"
#include "support/raw_zip.h"

namespace dos_extractor_test {
namespace {

namespace fs = std::filesystem;
using test_support::RawEntry;
using test_support::RawZip;
using test_support::RawZipLayout;

RawEntry File(const std::string& name, const std::string& data = "data") { return {.name = name, .data = data}; }
RawEntry DirectoryByAttribute(const std::string& name) {
  return {.name = name, .external_attributes = test_support::kDosDirectory};
}

struct Hostile {
  const char* what;
  std::vector<RawEntry> entries;
  // Host entries made in C:\ONE\TWO first; a name ending in "/" is a directory.
  std::vector<std::string> existing = {};
  std::function<void(std::string& zip, const RawZipLayout& layout)> damage = nullptr;
};

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.what; }

class RefusedArchiveTest : public ExtractorRunTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(RefusedArchiveTest, WritesNothingAnywhere) {
  const Hostile& hostile = GetParam();
  MoveIntoNestedDirectory();
  for (const std::string& name : hostile.existing) {
    if (name.ends_with("/")) fs::create_directories(HostFile('C', "ONE/TWO/" + name));
    else WriteHostFile('C', "ONE/TWO/" + name, "existing");
  }
  RawZipLayout layout;
  std::string zip = RawZip(hostile.entries, "", &layout);
  if (hostile.damage) hostile.damage(zip, layout);
  PutProgram(zip);
  const test_platform::FileTree before = test_platform::TreeBelow(Root());
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(test_platform::TreeBelow(Root()), before);
}

// Every case starts with a sound entry, which must not be written either.
std::vector<RawEntry> AfterASoundOne(std::vector<RawEntry> entries) {
  entries.insert(entries.begin(), File("OK.TXT", "fine"));
  return entries;
}

std::vector<Hostile> BadNames() {
  using namespace std::string_literals;
  static const std::vector<std::string> names = {
      "...\\EVIL.TXT", "....\\EVIL.TXT", ". .\\EVIL.TXT", "SUB\\.. \\.. \\EVIL.TXT", "../EVIL.TXT",
      "SUB/../../EVIL.TXT", "./EVIL.TXT", "/EVIL.TXT", "\\EVIL.TXT", "C:EVIL.TXT", "C:\\EVIL.TXT", "", "SUB//A.TXT",
      "CON", "CON ", "CON .TXT", "nul", "Con.TXT", "PRN.", "DATA/AUX.DAT", "DATA\\LPT2\\FILE.TXT", "CLOCK$",
      "README.TXTX", "LONGFILENAME1.TXT", "longname1.txt", "READ ME.TXT", "seed.tar.gz", "SEED.TAR.GZ",
      "[BRACKET].TXT", "A*.TXT", "CAF\xC3\x89.TXT", "CAF\x90.TXT", "TAB\t.TXT", "NUL\0BYTE"s,
      std::string(76, 'D').insert(8, "\\") + ".TX"};  // 80 bytes
  std::vector<Hostile> cases;
  for (const std::string& name : names) cases.push_back({name.c_str(), AfterASoundOne({File(name)})});
  return cases;
}

void PatchSecondEntry(std::string& zip, const RawZipLayout& layout, size_t field, uint32_t value) {
  test_support::Patch32(zip, layout.directory_records[1] + field, value);
}

std::vector<Hostile> BadEntries() {
  using test_support::kMadeOnUnix;
  using test_support::UnixMode;
  return {
      {"two entries of one name", AfterASoundOne({File("DOC/A.TXT"), File("DOC\\A.TXT")})},
      {"two entries of one name as DOS takes it", AfterASoundOne({File("Doc/a.txt"), File("DOC/A.TXT")})},
      {"a file and a directory of one name as DOS takes it", AfterASoundOne({File("sub"), File("SUB/", "")})},
      {"a file over an existing directory of the name as DOS takes it", AfterASoundOne({File("doc")}), {"DOC/"}},
      {"a file and a directory of one name", AfterASoundOne({File("SUB"), File("SUB/", "")})},
      {"a directory by attribute and a file of one name", AfterASoundOne({DirectoryByAttribute("SUB"), File("SUB")})},
      {"a file where a later entry needs a directory", AfterASoundOne({File("SUB"), File("SUB/A.TXT")})},
      {"a file where an earlier entry needs a directory", AfterASoundOne({File("SUB/DEEP/A.TXT"), File("SUB/DEEP")})},
      {"a link", AfterASoundOne({{.name = "FLINK", .data = "OK.TXT", .made_by = kMadeOnUnix,
                                  .external_attributes = UnixMode(0120777)}})},
      {"a link that leaves the directory", AfterASoundOne({{.name = "INSECURE.LIN", .data = "../outside",
                                                           .made_by = kMadeOnUnix,
                                                           .external_attributes = UnixMode(0120777)}})},
      {"a named pipe", AfterASoundOne({{.name = "FIFO", .data = "", .made_by = kMadeOnUnix,
                                        .external_attributes = UnixMode(0010644)}})},
      {"encrypted", AfterASoundOne({{.name = "SECRET.TXT", .data = "xxxxxxxxxxxxsecret", .flags = 1}})},
      {"compressed by an unknown method", AfterASoundOne({{.name = "BZIP2.TXT", .data = "BZh91AY", .method = 12}})},
      {"stored with two sizes", AfterASoundOne({{.name = "SIZES.TXT", .data = "data", .size = 3}})},
      {"a second local header past the end", AfterASoundOne({File("SECOND.TXT")}),
       {},
       [](std::string& zip, const RawZipLayout& layout) {
         PatchSecondEntry(zip, layout, 42, static_cast<uint32_t>(zip.size() + 100));
       }},
      {"a local header offset at no header", AfterASoundOne({File("SECOND.TXT")}),
       {},
       [](std::string& zip, const RawZipLayout& layout) { PatchSecondEntry(zip, layout, 42, 1); }},
      {"data that runs into the directory", AfterASoundOne({{.name = "CUT.TXT", .data = "data", .method = 8}}),
       {},
       [](std::string& zip, const RawZipLayout& layout) { PatchSecondEntry(zip, layout, 20, 400); }},
      {"a directory over an existing file", AfterASoundOne({File("SUB/", "")}), {"SUB"}},
      {"a directory by attribute over an existing file", AfterASoundOne({DirectoryByAttribute("SUB")}), {"SUB"}},
      {"a file inside an existing file", AfterASoundOne({File("SUB/A.TXT")}), {"SUB"}},
      {"a file over an existing directory", AfterASoundOne({File("DOC")}), {"DOC/"}},
  };
}

std::string TestName(const ::testing::TestParamInfo<Hostile>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedArchiveTest, ::testing::ValuesIn(BadNames()), TestName);
INSTANTIATE_TEST_SUITE_P(Entries, RefusedArchiveTest, ::testing::ValuesIn(BadEntries()), TestName);

// A name that a driver of the running system installed as a device is refused like
// CON, though no list names it. Here a character device node stands for it.
TEST_F(ExtractorRunTest, RefusesANameTheSystemHasAsADevice) {
  if (mknod(HostFile('C', "EMMXXXX0").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here";
  PutProgram(RawZip({File("OK.TXT"), File("SUB/EMMXXXX0"), File("DATA.TXT")}));
  const test_platform::FileTree before = test_platform::TreeBelow(Root());
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(test_platform::TreeBelow(Root()), before);
}

}  // namespace
}  // namespace dos_extractor_test
