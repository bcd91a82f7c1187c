// Nothing that an installer file, a command line or an archive holds can make the
// installer or the host extractor write outside the mounted drives and the target
// directory: "..", absolute host paths, symbolic links, long names, device names,
// drives that are not mounted, odd test-mode arguments. Each case compares the whole
// temporary tree outside the places it may change before and after.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_extractor/archive_extraction.h"
#include "platform/platform.h"
#include "support/file_tree.h"
#include "support/installer_fixture.h"

namespace test_platform {
namespace {

namespace fs = std::filesystem;

// The extractor member: a shell script that writes GAME.EXE into the directory it runs in and
// exits 0, so a run that gets through leaves a known file in its target directory.
const char kExtractor[] = "#!/bin/sh\necho installed > GAME.EXE\nexit 0\n";

class ConfinementTest : public InstallerTest {
 protected:
  // VICTIM.TXT lies in OUTSIDE, beside the drive directories under the temporary root; the
  // directory is made writable for its owner so that any write that escapes would succeed and show
  // up in the tree comparison instead of failing on permissions.
  void SetUp() override {
    InstallerTest::SetUp();
    WriteHostFile('A', "../OUTSIDE/VICTIM.TXT", "must stay");
    fs::permissions(HostFile('A', "../OUTSIDE"), fs::perms::owner_all);
  }
  fs::path OutsideDirectory() { return Root() / "OUTSIDE"; }

  // An installer with a backdrop, one signed product whose info offers the given directory, and
  // the extractor script.
  void WriteProduct(std::string_view directory = "GAME") {
    WriteInstaller({Backdrop(' ', 0x07), MakeMember("GAME.X00", InfoText("Space Game", "0", directory, "GAME")),
                    MakeMember("GAME.Z01", kExtractor)});
  }
};

struct InstallCase {
  const char* what;
  std::string tail;
  std::vector<std::string> may_change;  // below the temporary root
  int exit_code;
};

TEST_F(ConfinementTest, TestModeArgumentsStayOnTheirDrive) {
  WriteProduct();
  const std::string host_path = OutsideDirectory().string();
  // Refused arguments end with code 1 and leave only an error log, on A or C as each case lists;
  // "..", once at the drive's root, climbs no higher, so "C ..\..\ESCAPE" makes C/ESCAPE. A host
  // path as source directory leaves no log anywhere.
  const InstallCase cases[] = {
      {"\"..\" above the root stays at the root", "/T 1 C ..\\..\\ESCAPE A:\\", {"C/ESCAPE/"}, 0},
      {"\"..\" inside the directory", "/T 1 C GAME\\..\\..\\..\\X A:\\", {"C/GAME/", "C/X/"}, 0},
      {"a leading backslash", "/T 1 C \\GAME A:\\", {"A/error.log"}, 1},
      {"a host path with slashes", "/T 1 C /tmp/GAME A:\\", {"A/error.log"}, 1},
      {"the outside directory's host path", "/T 1 C " + host_path + " A:\\", {"A/error.log"}, 1},
      {"a drive that is not mounted", "/T 1 Q GAME A:\\", {"A/error.log"}, 1},
      {"a digit as drive", "/T 1 1 GAME A:\\", {"A/error.log"}, 1},
      {"a point as drive", "/T 1 . X A:\\", {"A/error.log"}, 1},
      {"a slash as drive and no source directory", "/T 1 / X", {"C/error.log"}, 1},
      {"no drive, directory or source directory", "/T 1", {"C/error.log"}, 1},
      {"a lower-case drive", "/T 1 c GAME A:\\", {"C/GAME/"}, 0},
      {"the root of the drive", "/T 1 C", {"C/"}, 0},
      {"device names are plain names here", "/T 1 C NUL\\CON\\AUX\\PRN A:\\", {"C/NUL/"}, 0},
      {"COM1 and CLOCK$", "/T 1 C COM1\\CLOCK$ A:\\", {"C/COM1/"}, 0},
      {"the longest directory that fits", "/T 1 C " + std::string(29, 'L') + " A:\\", {"C/" + std::string(29, 'L') + "/"}, 0},
      {"a longer one is refused", "/T 1 C " + std::string(60, 'L') + " A:\\", {"A/error.log"}, 1},
      {"\"..\" in the source directory", "/T 2 C GAME ..\\..\\", {"C/error.log"}, 1},
      {"a host path as source directory", "/T 2 C GAME " + host_path + "/", {}, 1},
  };
  for (const InstallCase& c : cases) {
    // The whole tree is listed before each run and compared afterwards, with the places the case
    // may change left out of both listings.
    const auto before = TreeBelow(Root());
    EXPECT_EQ(Run(c.tail), c.exit_code) << c.what << "\n" << ErrorLog('A') << ErrorLog('C');
    EXPECT_EQ(TreeOutside(TreeBelow(Root()), c.may_change), TreeOutside(before, c.may_change)) << c.what;
    // Each case a process of its own: the drives' current directories start at their roots.
    for (const std::string& place : c.may_change) fs::remove_all(Root() / place);
    ResetPlatform();
    SetOwnPath("A:\\INSTALL.EXE");
    Drive('A');
    Drive('C');
    SelectDrive(2);
    WriteProduct();
  }
}

TEST_F(ConfinementTest, LinksOutOfTheDriveAreNeverFollowed) {
  WriteProduct();
  // Three links lead off drive C: a directory link, a link in place of the target's sfx.exe that
  // points at VICTIM.TXT, and a dangling link to a file that does not exist outside; each install
  // through them must end with code 1 and its error.
  fs::create_directory_symlink(OutsideDirectory(), HostFile('C', "LINK"));
  fs::create_directories(HostFile('C', "GAME"));
  fs::create_symlink(OutsideDirectory() / "VICTIM.TXT", HostFile('C', "GAME/sfx.exe"));
  fs::create_symlink(OutsideDirectory() / "NEW.TXT", HostFile('C', "DANGLING"));
  const auto before = TreeBelow(Root());

  EXPECT_EQ(Run("/T 1 C LINK\\SUB A:\\"), 1);
  EXPECT_NE(ErrorLog().find("Error: Cannot create directory C:\\LINK."), std::string::npos) << ErrorLog();
  EXPECT_EQ(Run("/T 1 C GAME A:\\"), 1) << "sfx.exe is a link out of the drive";
  EXPECT_NE(ErrorLog().find("Error writing to directory C:\\GAME"), std::string::npos) << ErrorLog();
  EXPECT_EQ(Run("/T 1 C DANGLING A:\\"), 1) << "a link that leads nowhere outside";
  EXPECT_NE(ErrorLog().find("Error: Cannot create directory C:\\DANGLING."), std::string::npos) << ErrorLog();

  // The error log itself through a link out of the drive.
  fs::create_directories(HostFile('C', "LOGS"));
  // With the log's place on C a link to VICTIM.TXT, only A/error.log and C/LOGS may differ
  // afterwards, and the victim keeps its text.
  fs::create_symlink(OutsideDirectory() / "VICTIM.TXT", HostFile('C', "LOGS/error.log"));
  EXPECT_EQ(Run("/T 2 C GAME C:\\LOGS\\"), 1);
  EXPECT_EQ(TreeOutside(TreeBelow(Root()), {"A/error.log", "C/LOGS/"}), TreeOutside(before, {"A/error.log", "C/LOGS/"}));
  EXPECT_EQ(ReadHostFile('A', "../OUTSIDE/VICTIM.TXT"), "must stay");
}

TEST_F(ConfinementTest, OfferedDirectoryFromTheLibraryStaysOnTheDrive) {
  // The directory line climbs with ".."; after menu, drive, directory and the confirming "y" the
  // run ends on the success screen with code 255, which shows the path as given while the
  // directory is made at C's root as C/OFFERED.
  WriteProduct("..\\..\\..\\OFFERED");
  const auto before = TreeBelow(Root());
  // Menu, drive C, the offered directory as it stands, create it: then the success screen.
  EXPECT_EQ(Run("", Keys().Enter().Enter().Enter().Text("y")), 255);
  EXPECT_EQ(RowText(19), " CD \\..\\..\\..\\OFFERED");
  EXPECT_EQ(TreeOutside(TreeBelow(Root()), {"C/OFFERED/"}), TreeOutside(before, {"C/OFFERED/"}));
  EXPECT_EQ(ReadHostFile('C', "OFFERED/GAME.EXE"), "installed\n");

  // Without a directory line the base name is offered: a member name can hold ".." too.
  ResetPlatform();
  SetOwnPath("A:\\INSTALL.EXE");
  Drive('A');
  Drive('C');
  SelectDrive(2);
  // Member names holding ".." give the base name ..\..\N, which is likewise created as C/N;
  // INSTALL.EXE is written anew, so it may change too.
  WriteInstaller({Backdrop(' ', 0x07), MakeMember("..\\..\\N.X00", InfoText("Space Game", "0", "", "GAME")),
                  MakeMember("..\\..\\N.Z01", kExtractor)});
  EXPECT_EQ(Run("", Keys().Enter().Enter().Enter().Text("y")), 255);
  EXPECT_EQ(RowText(19), " CD \\..\\..\\N");
  EXPECT_EQ(TreeOutside(TreeBelow(Root()), {"A/INSTALL.EXE", "C/OFFERED/", "C/N/"}),
            TreeOutside(before, {"A/INSTALL.EXE", "C/OFFERED/"}));
  EXPECT_EQ(ReadHostFile('C', "N/GAME.EXE"), "installed\n");
}

// ---- The host extractor -------------------------------------------------------------

struct ZipEntry {
  std::string name;
  mode_t type = AE_IFREG;
  std::string content;  // the data, or the target of a link
};

// libarchive's write callback: appends each block to the Bytes passed as client data and reports
// the whole block as written.
la_ssize_t AppendToBytes(archive*, void* bytes, const void* block, size_t size) {
  const auto* first = static_cast<const uint8_t*>(block);
  static_cast<tailpack::Bytes*>(bytes)->insert(static_cast<tailpack::Bytes*>(bytes)->end(), first, first + size);
  return static_cast<la_ssize_t>(size);
}

// A ZIP archive with the names exactly as given: libarchive's writer takes them as they are.
tailpack::Bytes Zip(const std::vector<ZipEntry>& entries) {
  tailpack::Bytes zip;
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_open(writer, &zip, nullptr, AppendToBytes, nullptr);
  for (const ZipEntry& item : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_filetype(entry, item.type);
    archive_entry_set_perm(entry, 0644);
    if (item.type == AE_IFLNK) archive_entry_set_symlink(entry, item.content.c_str());
    // Only regular files carry data; directories and links get size 0, so write_data is given no
    // bytes for them.
    const size_t size = item.type == AE_IFREG ? item.content.size() : 0;
    archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    archive_write_header(writer, entry);
    archive_write_data(writer, item.content.data(), size);
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  return zip;
}

struct ExtractCase {
  const char* what;
  std::vector<ZipEntry> entries;
  // True when extraction must fail, either by an incomplete result or by an exception.
  bool refused;
};

TEST_F(ConfinementTest, ExtractorWritesOnlyBelowItsDirectory) {
  const fs::path run = Drive('C') / "RUN";
  // A 300-character name, which the extractor must refuse.
  const std::string long_name(300, 'n');
  // Replacing the links themselves by files is accepted: the link is gone and OUTSIDE stays
  // untouched, as the tree comparison checks.
  const ExtractCase cases[] = {
      {"plain entries", {{"GAME.EXE", AE_IFREG, "x"}, {"DATA/", AE_IFDIR, ""}, {"DATA/L.DAT", AE_IFREG, "y"}}, false},
      {"\"..\" first", {{"../OUTSIDE/VICTIM.TXT", AE_IFREG, "evil"}}, true},
      {"\"..\" inside", {{"DATA/../../../OUTSIDE/VICTIM.TXT", AE_IFREG, "evil"}}, true},
      {"\"..\" after a good entry", {{"GOOD.TXT", AE_IFREG, "x"}, {"../EVIL.TXT", AE_IFREG, "evil"}}, true},
      {"an absolute name", {{(Root() / "OUTSIDE/VICTIM.TXT").string(), AE_IFREG, "evil"}}, true},
      {"a symbolic link out", {{"OUT", AE_IFLNK, "../../OUTSIDE"}, {"OUT/VICTIM.TXT", AE_IFREG, "evil"}}, true},
      {"a symbolic link in", {{"IN", AE_IFLNK, "GAME.EXE"}}, true},
      {"through the link already there", {{"link/VICTIM.TXT", AE_IFREG, "evil"}}, true},
      {"the link already there replaced", {{"link", AE_IFREG, "a file now"}}, false},
      {"the link to a file outside replaced", {{"file_link", AE_IFREG, "evil"}}, false},
      {"backslashes count as separators", {{"..\\..\\OUTSIDE\\VICTIM.TXT", AE_IFREG, "evil"}}, true},
      {"a drive letter", {{"C:/EVIL.TXT", AE_IFREG, "evil"}}, true},
      {"device names are plain names", {{"CON", AE_IFREG, "c"}, {"NUL", AE_IFREG, "n"}, {"AUX/PRN", AE_IFREG, "a"}}, false},
      {"an over-long name", {{long_name, AE_IFREG, "long"}}, true},
  };
  for (const ExtractCase& c : cases) {
    fs::remove_all(run);
    fs::create_directories(run);
    // Each case starts from an empty RUN holding a directory link and a file link, both relative,
    // that reach OUTSIDE from C/RUN, two levels below the root.
    fs::create_directory_symlink("../../OUTSIDE", run / "link");
    fs::create_symlink("../../OUTSIDE/VICTIM.TXT", run / "file_link");
    const auto before = TreeBelow(Root());
    const auto before_run = TreeBelow(run);
    const tailpack::Bytes zip = Zip(c.entries);
    // The extractor writes relative to the working directory, so it runs inside RUN, and the
    // working directory goes back to the root before the trees are read.
    ASSERT_EQ(chdir(run.c_str()), 0);
    bool refused = false;
    try {
      tailpack::MemoryArchive archive(zip);
      refused = !tailpack::ExtractArchive(archive, true).Complete();
    } catch (const std::runtime_error&) {
      refused = true;
    }
    ASSERT_EQ(chdir(Root().c_str()), 0);
    EXPECT_EQ(refused, c.refused) << c.what;
    EXPECT_EQ(TreeOutside(TreeBelow(Root()), {"C/RUN/"}), TreeOutside(before, {"C/RUN/"})) << c.what;
    // The tree listing shows a link as content starting with "->"; any such entry in RUN must be
    // one of the two made above, so extraction creates no link of its own.
    for (const auto& [name, content] : TreeOutside(TreeBelow(run), {}))
      EXPECT_TRUE(before_run.contains(name) || !content.starts_with("->")) << c.what << ": " << name << " is a link";
    // A refused archive leaves RUN exactly as it was, even when good entries come before the bad
    // one.
    if (c.refused) {
      EXPECT_EQ(TreeBelow(run), before_run) << c.what << ": a refused archive writes nothing";
    }
  }
}

}  // namespace
}  // namespace test_platform
