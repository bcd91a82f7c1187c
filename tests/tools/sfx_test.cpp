// The host extractor and `tailpack sfx`: self-extracting archives are made by the packer,
// or by hand for archives the packer refuses, and run in temporary directories.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_extractor/sfx_trailer.h"
#include "library_io/file_bytes.h"
#include "program_run.h"
#include "test_data.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct ZipItem {
  enum Kind { kFile, kDirectory, kSymlink, kDevice };
  std::string name;
  Kind kind = kFile;
  std::string content;  // the file's data, or the link's target
};

la_ssize_t AppendToBytes(archive*, void* bytes, const void* block, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(block);
  static_cast<Bytes*>(bytes)->insert(static_cast<Bytes*>(bytes)->end(), first, first + size);
  return static_cast<la_ssize_t>(size);
}

// libarchive's ZIP writer cannot store devices, but a crafted archive can: the upper half of
// a Unix entry's external attributes is its mode.
void MarkAsCharacterDevice(Bytes& zip, const std::string& name) {
  for (std::size_t i = 0; i + 46 + name.size() <= zip.size(); ++i) {
    if (std::memcmp(&zip[i], "PK\1\2", 4) != 0) continue;
    const std::size_t name_length = zip[i + 28] | zip[i + 29] << 8;
    if (std::string(zip.begin() + i + 46, zip.begin() + i + 46 + name_length) != name) continue;
    const unsigned mode = S_IFCHR | 0644;
    zip[i + 40] = mode & 0xFF;
    zip[i + 41] = mode >> 8;
    return;
  }
  FAIL() << name << " not in the central directory";
}

Bytes MakeZip(const std::vector<ZipItem>& items) {
  Bytes zip;
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_set_bytes_in_last_block(writer, 1);
  archive_write_open(writer, &zip, nullptr, AppendToBytes, nullptr);
  for (const ZipItem& item : items) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_filetype(entry, item.kind == ZipItem::kDirectory ? AE_IFDIR
                                      : item.kind == ZipItem::kSymlink ? AE_IFLNK
                                                                       : AE_IFREG);
    if (item.kind == ZipItem::kSymlink) archive_entry_set_symlink(entry, item.content.c_str());
    const std::size_t size = item.kind == ZipItem::kFile ? item.content.size() : 0;
    archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << item.name;
    archive_write_data(writer, item.content.data(), size);
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  for (const ZipItem& item : items)
    if (item.kind == ZipItem::kDevice) MarkAsCharacterDevice(zip, item.name);
  return zip;
}

// Every directory and file below root: its relative name, and its content or "<dir>".
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root))
    tree[item.path().lexically_relative(root).generic_string()] = item.is_directory() ? "<dir>" : ReadText(item.path());
  return tree;
}

bool IsExecutable(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

class SfxTest : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(Path("run"));
    fs::create_directories(Path("outside"));
  }

  ProgramRun Tailpack(const std::string& arguments) const {
    return RunIn(Folder(), TailpackProgram() + " " + arguments);
  }

  // Runs a self-extracting archive in the directory "run".
  ProgramRun Extract(const std::string& sfx, const std::string& arguments = "") const {
    return RunIn(Path("run"), "'" + Path(sfx).string() + "' " + arguments);
  }

  // A small product folder "src" and its self-extracting archive "game.sfx".
  void MakeGameSfx() const {
    Write("src/README.TXT", "Read me.\r\n");
    Write("src/GAME.EXE", PseudoRandomBytes(70000, 12345));
    fs::permissions(Path("src/GAME.EXE"), fs::perms::owner_exec, fs::perm_options::add);
    Write("src/DATA/LEVEL1.DAT", "level one");
    Write("src/DATA/MAPS/EMPTY.DAT", "");
    fs::create_directories(Path("src/SAVES"));
    const ProgramRun run = Tailpack("sfx -o game.sfx src");
    ASSERT_EQ(run.exit_code, 0) << run.output;
  }
};

TEST_F(SfxTest, DirectoryComesOutAsItWentIn) {
  MakeGameSfx();
  ASSERT_TRUE(IsExecutable(Path("game.sfx")));

  const ProgramRun run = Extract("game.sfx", "-o");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Tree(Path("run")), Tree(Path("src")));
  EXPECT_TRUE(IsExecutable(Path("run/GAME.EXE")));
  EXPECT_FALSE(IsExecutable(Path("run/README.TXT")));
}

TEST_F(SfxTest, ZipArchiveIsAppendedAsItIsBehindTheStub) {
  const Bytes zip = MakeZip({{"DIR", ZipItem::kDirectory, ""}, {"DIR/FILE.TXT", ZipItem::kFile, "content"}});
  WriteFileBytes(Path("in.zip"), zip);
  Write("stub", "#!/bin/false\n");
  fs::permissions(Path("stub"), fs::perms::owner_exec, fs::perm_options::add);

  const ProgramRun run = Tailpack("sfx --stub stub -o out.sfx in.zip");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("2 entries"), std::string::npos) << run.output;

  Bytes expected{'#', '!', '/', 'b', 'i', 'n', '/', 'f', 'a', 'l', 's', 'e', '\n'};
  expected.insert(expected.end(), zip.begin(), zip.end());
  const SfxTrailer trailer = EncodeSfxTrailer(13);
  expected.insert(expected.end(), trailer.begin(), trailer.end());
  EXPECT_EQ(ReadFileBytes(Path("out.sfx")), expected);
  EXPECT_TRUE(IsExecutable(Path("out.sfx")));
}

TEST_F(SfxTest, ExistingFileStopsTheRunWithoutOverwrite) {
  MakeGameSfx();
  Write("run/README.TXT", "old");

  const ProgramRun refused = Extract("game.sfx");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.output.find("README.TXT: already exists"), std::string::npos) << refused.output;
  EXPECT_EQ(Tree(Path("run")), (std::map<std::string, std::string>{{"README.TXT", "old"}})) << "nothing is written";

  const ProgramRun overwritten = Extract("game.sfx", "-o");
  EXPECT_EQ(overwritten.exit_code, 0) << overwritten.output;
  EXPECT_EQ(Tree(Path("run")), Tree(Path("src")));
}

TEST_F(SfxTest, ExistingDirectoriesAreFilledWithoutOverwrite) {
  MakeGameSfx();
  Write("run/DATA/OTHER.TXT", "kept");

  const ProgramRun run = Extract("game.sfx");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadText(Path("run/DATA/OTHER.TXT")), "kept");
  EXPECT_EQ(ReadText(Path("run/DATA/LEVEL1.DAT")), "level one");
}

TEST_F(SfxTest, SymbolicLinkInTheCurrentDirectoryIsNeitherFollowedNorReplaced) {
  MakeGameSfx();
  fs::create_directory_symlink(Path("outside"), Path("run/DATA"));

  for (const char* arguments : {"", "-o"}) {
    const ProgramRun refused = Extract("game.sfx", arguments);
    EXPECT_EQ(refused.exit_code, 1) << refused.output;
    EXPECT_NE(refused.output.find("DATA/: a symbolic link is in the way of this directory"), std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("Nothing extracted."), std::string::npos) << refused.output;
    EXPECT_TRUE(fs::is_symlink(Path("run/DATA")));
    EXPECT_EQ(Tree(Path("run")), (std::map<std::string, std::string>{{"DATA", "<dir>"}})) << "nothing is written";
    EXPECT_TRUE(fs::is_empty(Path("outside")));
  }
}

struct RefusedEntry {
  const char* what;
  ZipItem item;  // "{outside}" in a name stands for the absolute path of the test's outside directory
};

void PrintTo(const RefusedEntry& c, std::ostream* os) { *os << c.what; }

class RefusedEntries : public SfxTest, public testing::WithParamInterface<RefusedEntry> {
 protected:
  // A good file first, so that a refusal that comes too late would have written it.
  Bytes RefusedZip() const {
    ZipItem bad = GetParam().item;
    if (const std::size_t at = bad.name.find("{outside}"); at != std::string::npos)
      bad.name.replace(at, 9, Path("outside").string());
    return MakeZip({{"GOOD.TXT", ZipItem::kFile, "good"}, bad});
  }
};

TEST_P(RefusedEntries, ExtractorWritesNothing) {
  WriteSfxByHand(Path("bad.sfx"), RefusedZip());

  const ProgramRun run = Extract("bad.sfx", "-o");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("refused"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(Path("run")));
  EXPECT_TRUE(fs::is_empty(Path("outside")));
}

TEST_P(RefusedEntries, PackerRefusesTheArchive) {
  WriteFileBytes(Path("bad.zip"), RefusedZip());

  const ProgramRun run = Tailpack("sfx -o bad.sfx bad.zip");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("the extractor refuses"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(Path("bad.sfx")));
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusedEntries,
                         testing::Values(RefusedEntry{"parent", {"../outside/ESCAPE.TXT", ZipItem::kFile, "x"}},
                                         RefusedEntry{"parent_below_a_directory",
                                                      {"SUB/../../outside/ESCAPE.TXT", ZipItem::kFile, "x"}},
                                         RefusedEntry{"absolute", {"{outside}/ESCAPE.TXT", ZipItem::kFile, "x"}},
                                         RefusedEntry{"symbolic_link", {"LINK", ZipItem::kSymlink, "../outside"}},
                                         RefusedEntry{"device", {"DEV", ZipItem::kDevice, ""}}),
                         [](const testing::TestParamInfo<RefusedEntry>& info) { return std::string(info.param.what); });

TEST_F(SfxTest, PackerRefusesWhatItCannotPack) {
  Write("linked/FILE.TXT", "x");
  fs::create_symlink("FILE.TXT", Path("linked/LINK.TXT"));
  fs::create_directories(Path("empty"));
  Write("plain.txt", "not an archive");

  const struct {
    const char* source;
    const char* message;
  } cases[] = {{"linked", "\"LINK.TXT\": a symbolic link: only directories and regular files can be packed"},
               {"empty", "empty: empty directory, nothing to pack"},
               {"plain.txt", "plain.txt: not a ZIP archive"},
               {"missing", "missing"}};
  for (const auto& c : cases) {
    const ProgramRun run = Tailpack(std::string("sfx -o out.sfx ") + c.source);
    EXPECT_EQ(run.exit_code, 1) << c.source << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(Path("out.sfx"))) << c.source;
  }
}

TEST_F(SfxTest, BrokenSelfExtractorsEndWithOne) {
  MakeGameSfx();
  const Bytes good = ReadFileBytes(Path("game.sfx"));
  const std::size_t archive_offset = ReadFileBytes(SfxStubProgram()).size();
  Bytes changed_data = good;
  // The middle of the archive lies in the data of its one large file.
  changed_data[archive_offset + (good.size() - archive_offset) / 2] ^= 0xFF;
  Bytes cut_short(good.begin(), good.end() - 40);
  const SfxTrailer trailer = EncodeSfxTrailer(archive_offset);
  cut_short.insert(cut_short.end(), trailer.begin(), trailer.end());

  const struct {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {{"bare stub", ReadFileBytes(SfxStubProgram()), "no archive appended"},
               {"changed data", changed_data, "GAME.EXE"},
               {"end of the archive missing", cut_short, "no end record"}};
  for (const auto& c : cases) {
    fs::remove_all(Path("run"));
    fs::create_directories(Path("run"));
    WriteFileBytes(Path("broken.sfx"), c.file, fs::perms::owner_all);
    const ProgramRun run = Extract("broken.sfx", "-o");
    EXPECT_EQ(run.exit_code, 1) << c.what << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
  }
}

TEST_F(SfxTest, UnknownArgumentEndsWithTwo) {
  MakeGameSfx();
  const ProgramRun run = Extract("game.sfx", "-x");
  EXPECT_EQ(run.exit_code, 2) << run.output;
  EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(Path("run")));
}

}  // namespace
}  // namespace tailpack
