/*
 * Checks the member library, which reads an installer's own file as a store of named members.
 * Opening finds a trailer near the file's end: four marker bytes and a two-byte entry count, with
 * 21-byte directory entries just before it. Lookups, extension listings and the line, number and
 * block readers then work from that directory. Each test writes an installer through the fixture
 * and opens it as A:\INSTALL.EXE. All opened members share one read position in the file, and
 * reads are bounded by the file's end, not by the member's size.
 */
#include "library/member_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/installer_fixture.h"

namespace test_platform {
namespace {

using tailpack::Bytes;

// The copy takes exactly t.length bytes from t.chars, so no terminator is needed.
std::string Str(Text t) { return std::string(t.chars, t.length); }

void AppendText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

class MemberLibraryTest : public InstallerTest {
 protected:
  // The library reader starts only after the base fixture is set up, and TearDown closes the
  // library before the base tears down, so each test begins and ends with no library open.
  void SetUp() override {
    InstallerTest::SetUp();
    StartLibraryReader();
  }
  void TearDown() override {
    CloseLibrary();
    InstallerTest::TearDown();
  }
  bool Open() { return OpenLibrary(TextOf("A:\\INSTALL.EXE")); }
  // Opens an installer made of these members; fails the test when it does not open.
  void OpenWith(const std::vector<tailpack::Member>& members) {
    WriteInstaller(members);
    ASSERT_TRUE(Open());
  }
  // Reads count bytes at the shared position into a fresh block and returns what arrived. A count
  // of 0 still allocates a one-byte block. done starts at 99, so a read that leaves it unset shows
  // up as a wrong length.
  std::string ReadBlock(uint16_t count) {
    FarBlock block;
    EXPECT_TRUE(AllocateBlock(count == 0 ? 1 : count, &block));
    uint16_t done = 99;
    EXPECT_TRUE(ReadMemberBlock(block, count, &done));
    std::string bytes(reinterpret_cast<const char*>(block.address), done);
    FreeBlock(block);
    return bytes;
  }
};

// ---- Opening: the trailer and the marker scan ----------------------------------

struct OpenCase {
  const char* what;
  std::string before_trailer;  // stub and member bytes
  int16_t count;               // entry count written (entries are made up to 64)
  size_t count_bytes;          // how many bytes of the count the file holds
  std::string after;           // bytes after the count
  bool opens;
};

class OpenLibraryTest : public MemberLibraryTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenLibraryTest, FindsTheDirectoryOnlyWhereTheInstallerCan) {
  const OpenCase& c = GetParam();
  Bytes file;
  AppendText(file, c.before_trailer);
  // A count above 64 still writes only 64 entries, and a negative count writes none, so those
  // cases differ from a valid file by the count field alone.
  for (int i = 0; i < c.count && i < kMaxMembers; ++i)
    tailpack::AppendRawEntry(file, {"M" + std::to_string(i), 0, 0});
  tailpack::AppendTrailer(file, c.count);
  // Removes the trailer's last (2 - count_bytes) bytes. With count_bytes 0 both count bytes go and
  // the file ends right after the marker.
  file.resize(file.size() - (2 - c.count_bytes));
  AppendText(file, c.after);
  WriteInstallerBytes(file);
  EXPECT_EQ(Open(), c.opens) << c.what;
}

// The 1274 and 1275 cases bound the scan. The marker and the count take six bytes, so 1274
// trailing bytes put the marker's start 1280 bytes from the end and it is found; one more byte and
// it is not. A byte or bytes that begin the marker placed right before it ("J", "Ju", "JuN") keep
// the library from opening, while an unrelated byte ("JX") does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenLibraryTest,
    testing::Values(
        OpenCase{"no entries", std::string(2000, 'x'), 0, 2, "", true},
        OpenCase{"64 entries", "stub", 64, 2, "", true},
        OpenCase{"a file shorter than the marker window", "", 1, 2, "", true},
        OpenCase{"1274 bytes after the count", "stub", 2, 2, std::string(1274, 'z'), true},
        OpenCase{"1275 bytes after the count", "stub", 2, 2, std::string(1275, 'z'), false},
        OpenCase{"the file ends after the marker", "stub", 0, 0, "", false},
        OpenCase{"one count byte", "stub", 0, 1, "", false},
        OpenCase{"a count above 64", std::string(2000, 'x'), 65, 2, "", false},
        OpenCase{"a negative count", std::string(2000, 'x'), -1, 2, "", false},
        OpenCase{"marker after its first byte", "J", 0, 2, "", false},
        OpenCase{"marker after its first two bytes", "Ju", 0, 2, "", false},
        OpenCase{"marker after its first three bytes", "JuN", 0, 2, "", false},
        OpenCase{"marker after another byte", "JX", 0, 2, "", true}),
    [](const testing::TestParamInfo<OpenCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(MemberLibraryTest, CountReachingBeforeTheFileStartDoesNotOpen) {
  Bytes file;
  AppendText(file, "ab");
  tailpack::AppendTrailer(file, 1);  // one entry would need 21 bytes before the marker
  WriteInstallerBytes(file);
  EXPECT_FALSE(Open());
}

TEST_F(MemberLibraryTest, MissingFileDoesNotOpenAndCloseIsHarmless) {
  EXPECT_FALSE(Open());
  // Closing with no library open, twice in a row, must not fail.
  CloseLibrary();
  CloseLibrary();
}

TEST_F(MemberLibraryTest, FirstMarkerInTheWindowWins) {
  // Marker bytes with a count of 0 in the stub's last bytes hide the real library.
  Bytes stub;
  AppendText(stub, "stub");
  stub.insert(stub.end(), {0x4A, 0x75, 0x4E, 0x58, 0, 0});
  Bytes raw = stub;
  AppendText(raw, "member");
  // The real entry points at offset 10, just after the stub. It stays unreachable because the
  // marker inside the stub comes first in the scan window, and that marker's count of 0 is the one
  // used.
  tailpack::AppendRawEntry(raw, {"M.BIN", 6, static_cast<int32_t>(stub.size())});
  tailpack::AppendTrailer(raw, 1);
  WriteInstallerBytes(raw);
  ASSERT_TRUE(Open());
  EXPECT_FALSE(MemberExists(TextOf("M.BIN")));
}

// ---- Lookups ------------------------------------------------------------------

TEST_F(MemberLibraryTest, LookupUpperCasesTheQueryButNotTheDirectory) {
  Bytes file;
  AppendText(file, "stubABCDEFGHIJ");
  tailpack::AppendRawEntry(file, {"INSTALL.BIN", 3, 4});
  tailpack::AppendRawEntry(file, {"game.x00", 2, 7});
  tailpack::AppendRawEntry(file, {"DUP", 1, 9});
  tailpack::AppendRawEntry(file, {"DUP", 5, 10});
  tailpack::AppendTrailer(file, 4);
  WriteInstallerBytes(file);
  ASSERT_TRUE(Open());

  // FindMember returns the entry's 1-based position, or 0 when there is none. The query is
  // upper-cased before an exact comparison, so the lower-case directory name game.x00 is never
  // found. With two DUP entries the last match, position 4, is kept.
  EXPECT_EQ(FindMember(TextOf("install.bin")), 1);
  EXPECT_EQ(FindMember(TextOf("INSTALL.BIN")), 1);
  EXPECT_EQ(FindMember(TextOf("game.x00")), 0);
  EXPECT_EQ(FindMember(TextOf("GAME.X00")), 0);
  EXPECT_EQ(FindMember(TextOf("DUP")), 4) << "the later entry wins";
  EXPECT_EQ(MemberSize(TextOf("DUP")), 5);
  EXPECT_EQ(MemberSize(TextOf("NONE")), -1);
  // A prefix of a name is no match; the lengths must agree too.
  EXPECT_FALSE(MemberExists(TextOf("INSTALL.BI")));
  EXPECT_FALSE(OpenMember(TextOf("NONE")));
}

TEST_F(MemberLibraryTest, ZeroEntriesFindNothing) {
  Bytes file;
  AppendText(file, "stub");
  tailpack::AppendTrailer(file, 0);
  WriteInstallerBytes(file);
  ASSERT_TRUE(Open());
  // An empty query against an empty directory gives 0, the not-found value.
  EXPECT_EQ(FindMember(TextOf("")), 0);
  EXPECT_EQ(FindFirstMember(TextOf("X00")).length, 0);
}

TEST_F(MemberLibraryTest, OverlongNameLengthStaysInsideItsField) {
  Bytes file;
  AppendText(file, "stub");
  // The fourth field states a name length of 200. The name read back is still only ABCDEFGH.X00
  // and lookup matches it, so the stored length is bounded by the field.
  tailpack::AppendRawEntry(file, {"ABCDEFGH.X00", 0, 0, 200});
  tailpack::AppendTrailer(file, 1);
  WriteInstallerBytes(file);
  ASSERT_TRUE(Open());
  MemberName name = FindFirstMember(TextOf("X00"));
  EXPECT_EQ(Str(TextOf(name)), "ABCDEFGH.X00");
  EXPECT_EQ(FindMember(TextOf("ABCDEFGH.X00")), 1);
}

TEST_F(MemberLibraryTest, ListingByExtension) {
  Bytes file;
  AppendText(file, "stub");
  for (const char* name : {"A.X00", "B.x00", "CX00", "D.X00", ".X00", "E.X001", ".X0", "D.X00"})
    tailpack::AppendRawEntry(file, {name, 0, 0});
  tailpack::AppendTrailer(file, 8);
  WriteInstallerBytes(file);
  ASSERT_TRUE(Open());

  std::vector<std::string> listed;
  for (MemberName name = FindFirstMember(TextOf("X00")); name.length > 0; name = FindNextMember())
    listed.push_back(Str(TextOf(name)));
  // Only names ending in a dot and exactly X00 are listed, in directory order and with the
  // duplicate D.X00 twice. B.x00 fails because the directory side is not upper-cased, CX00 lacks
  // the dot, and E.X001 has a longer extension.
  EXPECT_EQ(listed, (std::vector<std::string>{"A.X00", "D.X00", ".X00", "D.X00"}));
  EXPECT_EQ(FindNextMember().length, 0) << "stays exhausted";

  EXPECT_EQ(Str(TextOf(FindFirstMember(TextOf("X0")))), ".X0") << "a short extension matches a short name only";
  EXPECT_EQ(FindFirstMember(TextOf("X001")).length, 0) << "a longer extension never matches";
}

// ---- Reading ------------------------------------------------------------------

struct LineCase {
  const char* what;
  std::string member;
  std::string follows;  // bytes after the member in the file
  std::vector<std::string> lines;
};

class ReadMemberLineTest : public MemberLibraryTest, public testing::WithParamInterface<LineCase> {};

TEST_P(ReadMemberLineTest, ReadsLines) {
  const LineCase& c = GetParam();
  OpenWith({MakeMember("TEXT.TXT", c.member), MakeMember("NEXT.TXT", c.follows)});
  bool opened = OpenMember(TextOf("TEXT.TXT"));
  ASSERT_TRUE(opened);
  for (const std::string& expected : c.lines) EXPECT_EQ(Str(TextOf(ReadMemberLine())), expected) << c.what;
}

// Each ReadMemberLine returns the next line from the shared position. It ends a line only at CR
// and drops the byte after CR, whatever that byte is, while LF stays inside the line. It keeps at
// most 255 characters but consumes the rest up to the CR. It ignores the member's end, so it reads
// on into the next member's bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadMemberLineTest,
    testing::Values(
        LineCase{"CR LF lines", "one\r\ntwo\r\n", "", {"one", "two"}},
        LineCase{"the byte after CR is skipped whatever it is", "one\rXtwo\r\n", "", {"one", "two"}},
        LineCase{"LF-only lines are one line", "a\nb\nc\r\n", "", {"a\nb\nc"}},
        LineCase{"a last line without CR runs into what follows", "one\r\nlast", "NEXT\r\nmore\r\n",
                 {"one", "lastNEXT", "more"}},
        LineCase{"300 characters give 255 and the reading goes on after the CR",
                 std::string(300, 'x') + "\r\nafter\r\n", "", {std::string(255, 'x'), "after"}},
        LineCase{"empty lines", "\r\n\r\nz\r\n", "", {"", "", "z"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(MemberLibraryTest, LineAtTheEndOfTheFileEndsThere) {
  // The directory and trailer follow the last member, so read past them.
  OpenWith({MakeMember("A.TXT", "x")});
  OpenMember(TextOf("A.TXT"));
  ReadMemberLine();  // runs through the directory and trailer
  // After a line that ran to the end of the file, the next read gives an empty line of length 0.
  EXPECT_EQ(ReadMemberLine().length, 0);
}

TEST_F(MemberLibraryTest, NumbersAndBlocks) {
  OpenWith({MakeMember("N.TXT", "$1F\r\n12x\r\n-7\r\n"), MakeMember("B.BIN", "0123456789")});
  OpenMember(TextOf("N.TXT"));
  // Each ReadMemberNumber reads one line and parses it: $1F gives 31, 12x is no number and gives
  // 0, and -7 gives -7.
  EXPECT_EQ(ReadMemberNumber(), 31);
  EXPECT_EQ(ReadMemberNumber(), 0);
  EXPECT_EQ(ReadMemberNumber(), -7);

  OpenMember(TextOf("B.BIN"));
  EXPECT_EQ(ReadBlock(4), "0123");
  // A zero-byte read returns nothing and leaves the position where it was, so the next three bytes
  // are 456.
  EXPECT_EQ(ReadBlock(0), "");
  EXPECT_EQ(ReadBlock(3), "456");
}

TEST_F(MemberLibraryTest, OpenedMembersShareOnePosition) {
  OpenWith({MakeMember("ONE.TXT", "first\r\n"), MakeMember("TWO.TXT", "second\r\n")});
  OpenMember(TextOf("ONE.TXT"));
  // Opening TWO.TXT moves the single position, so the line read comes from TWO.TXT even though
  // ONE.TXT was opened first and never read.
  OpenMember(TextOf("TWO.TXT"));
  EXPECT_EQ(Str(TextOf(ReadMemberLine())), "second");
}

TEST_F(MemberLibraryTest, BlockReadsStopShortAtTheEndOfTheFile) {
  Bytes file;
  AppendText(file, "stub");
  // FAR.BIN starts at offset 1000000, far past the end. END.BIN starts at 4, right after the stub,
  // so only the two 21-byte entries and the 6-byte trailer remain to be read.
  tailpack::AppendRawEntry(file, {"FAR.BIN", 100, 1000000});
  tailpack::AppendRawEntry(file, {"END.BIN", 100, 4});
  tailpack::AppendTrailer(file, 2);
  WriteInstallerBytes(file);
  ASSERT_TRUE(Open());
  OpenMember(TextOf("END.BIN"));
  EXPECT_EQ(ReadBlock(100).size(), 2u * 21 + 6) << "the directory and trailer, then the end";
  OpenMember(TextOf("FAR.BIN"));
  // A start beyond the end gives an empty read that still succeeds.
  EXPECT_EQ(ReadBlock(100), "");
}

}  // namespace
}  // namespace test_platform
