// The MS-DOS extractor gives each file the date and time of its entry, and the
// MS-DOS attributes when the archive was made on MS-DOS or Windows; a read-only
// file is replaced only under -o. Over the host platform, read-only is the missing
// write permission and the date the modification time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "extractor_run.h"
#include "support/local_time.h"
#include "support/raw_zip.h"

namespace dos_extractor_test {
namespace {

using test_support::DatedEntry;
using test_support::DosDate;
using test_support::DosTime;
using test_support::LocalTime;
using test_support::RawEntry;
using test_support::RawZip;

class DatesAndAttributesTest : public ExtractorRunTest {
 protected:
  struct stat Status(const char* name) {
    struct stat status {};
    EXPECT_EQ(stat(HostFile('C', name).c_str(), &status), 0) << name;
    return status;
  }
  bool Writable(const char* name) { return (Status(name).st_mode & S_IWUSR) != 0; }
};

TEST_F(DatesAndAttributesTest, FilesGetTheEntrysDateAndTheirMsDosAttributes) {
  const RawEntry old_file = DatedEntry("OLD.TXT", "from 1994\r\n", DosDate(1994, 3, 5), DosTime(10, 20, 30),
                                   test_support::kDosReadOnly | test_support::kDosArchive);
  RawEntry deflated = DatedEntry("SUB/NEW.TXT", std::string(5000, 'n'), DosDate(2001, 12, 31), DosTime(23, 59, 58),
                            test_support::kDosHidden);
  deflated.method = 8;
  // Made on Unix: the low byte is no MS-DOS attribute, the mode says writable.
  RawEntry unix_file = DatedEntry("UNIX.TXT", "unix", DosDate(1980, 1, 1), 0,
                             test_support::UnixMode(0100644) | test_support::kDosReadOnly);
  unix_file.made_by = test_support::kMadeOnUnix;
  const std::string archive = RawZip({old_file, deflated, unix_file});

  ASSERT_EQ(Extract(archive), 0);
  EXPECT_EQ(Status("OLD.TXT").st_mtime, LocalTime(1994, 3, 5, 10, 20, 30));
  EXPECT_EQ(Status("SUB/NEW.TXT").st_mtime, LocalTime(2001, 12, 31, 23, 59, 58));
  EXPECT_EQ(Status("UNIX.TXT").st_mtime, LocalTime(1980, 1, 1, 0, 0, 0));
  EXPECT_FALSE(Writable("OLD.TXT"));
  EXPECT_TRUE(Writable("SUB/NEW.TXT")) << "hidden has no host counterpart";
  EXPECT_TRUE(Writable("UNIX.TXT"));

  // A second run with -o replaces the read-only file; without -o it stays.
  WriteHostFile('C', "UNIX.TXT", "changed");
  ASSERT_EQ(Extract(archive), 0);
  EXPECT_EQ(ReadHostFile('C', "OLD.TXT"), "from 1994\r\n");
  EXPECT_FALSE(Writable("OLD.TXT"));
  EXPECT_EQ(ReadHostFile('C', "UNIX.TXT"), "unix");

  WriteHostFile('A', "SFX.EXE", "MZ program\r\n" + RawZip({DatedEntry("OLD.TXT", "other", DosDate(1999, 1, 1), 0, 0)}));
  test_platform::SetCommandTail("");
  EXPECT_EQ(test_platform::RunProgramMain(), 1);
  EXPECT_EQ(ReadHostFile('C', "OLD.TXT"), "from 1994\r\n");
}

}  // namespace
}  // namespace dos_extractor_test
