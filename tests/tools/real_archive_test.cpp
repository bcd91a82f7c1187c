// Archives as other tools make them, made at test time by Info-ZIP zip, 7-Zip and Python's
// zipfile, packed by `tailpack sfx` and unpacked by the host extractor byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_extractor/sfx_trailer.h"
#include "library_io/file_bytes.h"
#include "program_run.h"
#include "support/file_tree.h"
#include "test_data.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;
using test_platform::TreeBelow;

// Each test works in its own folder, and Path names a place inside it. "run" is the empty
// directory the extractor writes into.
class RealArchiveTest : public test_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(Path("run"));
  }
  // The directory is relative to the test folder; "" runs in the folder itself.
  ProgramRun Shell(const std::string& directory, const std::string& command) const {
    return RunIn(Path(directory), command);
  }

  // A product folder "src" as a distributor has it.
  void MakeSource(int many_files = 0) const {
    Write("src/README.TXT", "Read me.\r\n");
    Write("src/GAME.EXE", PseudoRandomBytes(70000, 5));
    Write("src/DATA/LEVEL1.DAT", std::string(30000, 'L'));
    Write("src/DATA/EMPTY.DAT", "");
    fs::create_directories(Path("src/SAVES"));
    for (int i = 0; i < many_files; ++i) Write("src/MANY/F" + std::to_string(i) + ".TXT", std::to_string(i));
  }

  // Packs archive.zip with tailpack sfx and runs the result in "run" under the C locale.
  ProgramRun PackAndExtract() const {
    // If packing fails, its own run is returned, so the test reports the packer's output and exit
    // code.
    const ProgramRun packed = Shell("", TailpackProgram() + " sfx -o archive.sfx archive.zip");
    if (packed.exit_code != 0) return packed;
    // The C locale makes sure that names come out right without help from a UTF-8 locale.
    return Shell("run", "LC_ALL=C LANG=C '" + Path("archive.sfx").string() + "' -o");
  }
};

TEST_F(RealArchiveTest, InfoZipAnd7ZipArchivesComeOutByteForByte) {
  MakeSource(500);
  const struct {
    const char* tool;
    const char* command;  // run in src, writes ../archive.zip
  } makers[] = {
      {"Info-ZIP, deflated", "zip -qr ../archive.zip ."},
      {"Info-ZIP, stored", "zip -qr0 ../archive.zip ."},
      {"Info-ZIP to a pipe, with data descriptors", "zip -qr - . | cat > ../archive.zip"},
      {"7-Zip", "7z a -tzip ../archive.zip . > /dev/null"},
  };
  // Each maker gets a fresh archive.zip and an empty "run", so files left by an earlier maker
  // cannot make the comparison pass.
  for (const auto& maker : makers) {
    fs::remove(Path("archive.zip"));
    fs::remove_all(Path("run"));
    fs::create_directories(Path("run"));
    const ProgramRun made = Shell("src", maker.command);
    ASSERT_EQ(made.exit_code, 0) << maker.tool << ": " << made.output;

    const ProgramRun run = PackAndExtract();
    EXPECT_EQ(run.exit_code, 0) << maker.tool << ": " << run.output;
    EXPECT_EQ(TreeBelow(Path("run")), TreeBelow(Path("src"))) << maker.tool;
  }
}

TEST_F(RealArchiveTest, UtfEightNamesAndDirectoriesMarkedByAttributeWhateverTheLocale) {
  // SUB and EMPTY are stored without a trailing slash, as MS-DOS entries whose external attribute
  // 0x10 alone marks them as directories. The extractor must go by that attribute.
  Write("make.py",
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('Gr\\u00fc\\u00dfe/\\u00c4pfel.txt', 'apples')\n"
        "    for name in ('SUB', 'EMPTY'):\n"
        "        info = zipfile.ZipInfo(name)\n"
        "        info.create_system = 0\n"
        "        info.external_attr = 0x10\n"
        "        z.writestr(info, '')\n"
        "    z.writestr('SUB/IN.TXT', 'inside')\n");
  const ProgramRun made = Shell("", "python3 make.py archive.zip");
  ASSERT_EQ(made.exit_code, 0) << made.output;

  const ProgramRun run = PackAndExtract();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // Directories appear with a trailing "/" and empty content. The UTF-8 directory is listed
  // although the archive holds no entry for it, only a file inside it.
  EXPECT_EQ(TreeBelow(Path("run")), (test_platform::FileTree{{"EMPTY/", ""},
                                                             {"Gr\xC3\xBC\xC3\x9F" "e/", ""},
                                                             {"Gr\xC3\xBC\xC3\x9F" "e/\xC3\x84pfel.txt", "apples"},
                                                             {"SUB/", ""},
                                                             {"SUB/IN.TXT", "inside"}}));
}

TEST_F(RealArchiveTest, LinksFromZipDashYAreRefused) {
  MakeSource();
  // The link target is relative, and zip -y stores the link itself rather than the file it points
  // to.
  fs::create_symlink("README.TXT", Path("src/LINK.TXT"));
  const ProgramRun made = Shell("src", "zip -qry ../archive.zip .");
  ASSERT_EQ(made.exit_code, 0) << made.output;

  const ProgramRun packed = Shell("", TailpackProgram() + " sfx -o archive.sfx archive.zip");
  EXPECT_EQ(packed.exit_code, 1) << packed.output;
  EXPECT_NE(packed.output.find("\"LINK.TXT\": a symbolic link"), std::string::npos) << packed.output;

  // Appended by hand, the extractor refuses it too, before writing anything.
  WriteSfxByHand(Path("linked.sfx"), ReadFileBytes(Path("archive.zip")));
  const ProgramRun run = Shell("run", "'" + Path("linked.sfx").string() + "' -o");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("sfx: LINK.TXT: refused, a symbolic link"), std::string::npos) << run.output;
  // The extractor refuses before extracting, so even README.TXT, stored ahead of the link, is not
  // written.
  EXPECT_TRUE(fs::is_empty(Path("run")));
}

TEST_F(RealArchiveTest, LongArchiveCommentsArePackedAndRead) {
  MakeSource();
  ASSERT_EQ(Shell("src", "zip -qr ../plain.zip .").exit_code, 0);
  Write("SFXSTUB.EXE", "MZ stand-in");
  const Bytes plain = ReadFileBytes(Path("plain.zip"));
  // 65535 is the largest value the 16-bit comment length can hold.
  for (const std::size_t length : {16400u, 65520u, 65535u}) {
    Bytes zip = plain;
    // This relies on plain.zip having no comment, so that its last two bytes are the little-endian
    // comment length of the end record. For 65520 = 0xFFF0 they become 0xF0, 0xFF.
    zip[zip.size() - 2] = static_cast<std::uint8_t>(length & 0xFF);
    zip[zip.size() - 1] = static_cast<std::uint8_t>(length >> 8);
    zip.insert(zip.end(), length, 'c');
    WriteFileBytes(Path("archive.zip"), zip);
    fs::remove_all(Path("run"));
    fs::create_directories(Path("run"));

    const ProgramRun run = PackAndExtract();
    EXPECT_EQ(run.exit_code, 0) << length << ": " << run.output;
    EXPECT_EQ(TreeBelow(Path("run")), TreeBelow(Path("src"))) << length;

    // The DOS extractor looks far enough back for the longest comment behind the trailer.
    const ProgramRun dos = Shell("", TailpackProgram() + " sfx --dos --stub SFXSTUB.EXE -o OUT.EXE archive.zip");
    EXPECT_EQ(dos.exit_code, 0) << length << ": " << dos.output;
  }
}

}  // namespace
}  // namespace tailpack
