// Entry names that the MS-DOS extractor must refuse before it writes anything: names
// that leave the current directory, and names that MS-DOS opens as a device (whatever
// their extension or directory), which would send the data to a printer or a serial
// line. Names that merely look alike are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "extractor_run.h"
#include "stored_zip.h"

namespace dos_extractor_test {
namespace {

class RefusedNameTest : public ExtractorRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedNameTest, StopsTheWholeArchive) {
  EXPECT_EQ(Extract(StoredZip({{"OK.TXT", "fine"}, {GetParam(), "elsewhere"}})), 1);
  EXPECT_TRUE(std::filesystem::is_empty(Drive('C'))) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values("../EVIL.TXT", "SUB\\..\\..\\EVIL.TXT", "/EVIL.TXT", "C:EVIL.TXT", "",
                                           "CON", "PRN", "AUX", "NUL", "COM1", "COM4", "LPT1", "LPT3", "CLOCK$",
                                           "nul", "Con.TXT", "PRN.", "DATA/AUX.DAT", "DATA\\LPT2\\FILE.TXT"));

class AcceptedNameTest : public ExtractorRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AcceptedNameTest, IsWritten) {
  ASSERT_EQ(Extract(StoredZip({{GetParam(), "data"}})), 0);
  EXPECT_EQ(ReadHostFile('C', GetParam()), "data");
}

INSTANTIATE_TEST_SUITE_P(Names, AcceptedNameTest,
                         ::testing::Values("CONFIG.SYS", "CONS", "NULL.DAT", "AUXDATA", "COM", "LPT.TXT", "PRNT",
                                           "CLOCK.DAT", "COM5.DAT", "DATA/LPT.DAT"));

}  // namespace
}  // namespace dos_extractor_test
