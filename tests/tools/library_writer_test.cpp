/*
 * Tests building an installer. BuildInstaller writes the stub, then each member's bytes, then one
 * 21-byte entry per member and the 6-byte trailer. PlanDirectory checks names, member counts and
 * 32-bit sizes and offsets. Results are read back with ReadLibrary and MemberData, so the writer
 * is held to what the reader accepts. That includes refusing files in which the reader's marker
 * search would stop too early.
 */
#include "library_io/library_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "library_io/library_reader.h"

namespace tailpack {
namespace {

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Offsets are absolute within the file: 1500 for the first member, then 1500 + 4000 = 5500, then
// 5505. The empty member also gets 5505, the same offset as the member after it.
TEST(LibraryWriter, MembersFollowTheStubWithAbsoluteOffsets) {
  const Bytes stub = Filled(1500, 0x90);
  const std::vector<Member> members{
      {"INSTALL.BIN", Filled(4000, 0x1E)}, {"GAME.X00", Text("TDS\r\n")}, {"EMPTY.Z01", {}}, {"GAME.Z01", Text("x")}};
  const Bytes file = BuildInstaller(stub, members);

  // The stub, 4006 bytes of member data, four 21-byte entries and the 6-byte trailer.
  ASSERT_EQ(file.size(), 1500u + 4000 + 5 + 0 + 1 + 4 * 21 + 6);
  EXPECT_TRUE(std::equal(stub.begin(), stub.end(), file.begin()));
  const Library library = ReadLibrary(file);
  EXPECT_EQ(library.trailer_offset, file.size() - 6);
  const std::vector<MemberEntry> expected{
      {"INSTALL.BIN", 4000, 1500}, {"GAME.X00", 5, 5500}, {"EMPTY.Z01", 0, 5505}, {"GAME.Z01", 1, 5505}};
  EXPECT_EQ(library.entries, expected);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto data = MemberData(file, library.entries[i]);
    EXPECT_EQ(Bytes(data.begin(), data.end()), members[i].data) << members[i].name;
  }
}

TEST(LibraryWriter, NoMembersGiveAnEmptyDirectory) {
  const Bytes file = BuildInstaller(Filled(10, 0), {});
  // With no members, the file is the stub, the marker and a count of zero.
  EXPECT_EQ(file, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x4A, 0x75, 0x4E, 0x58, 0, 0}));
  EXPECT_TRUE(ReadLibrary(file).entries.empty());
}

TEST(LibraryWriter, EntryAndTrailerBytes) {
  Bytes out;
  AppendRawEntry(out, {"GAME.Z01", 0x01020304, -2});
  AppendTrailer(out, -1);
  // Entry layout: a name length byte, the name padded with zeros to 12 bytes, then size and offset
  // as little-endian 32-bit values, with negative values in two's complement. The count follows
  // the marker in two bytes.
  const Bytes expected{8,   'G', 'A', 'M', 'E', '.', 'Z', '0',  '1',  0,    0,    0,    0,    // name
                       4,   3,   2,   1,                                                     // size
                       0xFE, 0xFF, 0xFF, 0xFF,                                               // offset
                       0x4A, 0x75, 0x4E, 0x58, 0xFF, 0xFF};                                  // trailer
  EXPECT_EQ(out, expected);
}

// The length byte is written as given, even 200, and the name is cut to its first 12 bytes. Byte
// 13 is already the first byte of the size.
TEST(LibraryWriter, RawEntryWritesAnyLengthByteAndCutsLongNames) {
  Bytes out;
  AppendRawEntry(out, {.name = "ABCDEFGHIJKLMNOP", .size = 0, .offset = 0, .name_length = 200});
  ASSERT_EQ(out.size(), 21u);
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(std::string(out.begin() + 1, out.begin() + 13), "ABCDEFGHIJKL");
  EXPECT_EQ(out[13], 0);
}

// A plan that PlanDirectory must refuse, with a phrase its message must contain.
struct Refusal {
  const char* what;
  std::uint64_t stub_size;
  std::vector<MemberPlan> members;
  const char* message;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.what; }

class PlanRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(PlanRefusal, SaysWhatTheInstallerCouldNotRead) {
  try {
    PlanDirectory(GetParam().stub_size, GetParam().members);
    FAIL() << "accepted";
  } catch (const LibraryError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

// Makes count distinct one-byte members M0, M1 and so on, which are valid apart from how many
// there are.
std::vector<MemberPlan> ManyMembers(int count) {
  std::vector<MemberPlan> members;
  for (int i = 0; i < count; ++i) members.push_back({"M" + std::to_string(i), 1});
  return members;
}

// The largest value a signed 32-bit size or offset field can hold.
constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();

// In the last case, the stub of kLargest − 5 puts A at offset kLargest − 5, which is allowed. B
// then lands at kLargest − 5 + 6 = kLargest + 1, one past the largest offset.
INSTANTIATE_TEST_SUITE_P(
    LibraryWriter, PlanRefusal,
    testing::Values(
        Refusal{"empty name", 0, {{"", 1}}, "empty"},
        Refusal{"13 characters", 0, {{"ABCDEFGH.X001", 1}}, "longer than 12"},
        Refusal{"lower case", 0, {{"Game.X00", 1}}, "lower-case"},
        Refusal{"repeated name", 0, {{"A.X01", 1}, {"B", 1}, {"A.X01", 1}}, "given twice"},
        Refusal{"65 members", 0, ManyMembers(65), "at most 64"},
        Refusal{"member of 2^31 bytes", 0, {{"BIG", kLargest + 1}}, "at most 2147483647"},
        Refusal{"stub of 2^31 bytes", kLargest + 1, {{"A", 0}}, "beyond the largest offset"},
        Refusal{"second member beyond", kLargest - 5, {{"A", 6}, {"B", 0}}, "beyond the largest offset"}),
    [](const testing::TestParamInfo<Refusal>& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // an underscore.
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// 63 one-byte members after a stub of kLargest − 63 put the 64th member at offset exactly
// kLargest, with size kLargest and a 12-character name. Each limit is met exactly and none is
// passed.
TEST(LibraryWriter, AcceptsTheLimits) {
  std::vector<MemberPlan> members = ManyMembers(63);
  members.push_back({"ABCDEFGH.X01", kLargest});  // 12 characters, largest size
  const std::vector<MemberEntry> entries = PlanDirectory(kLargest - 63, members);
  ASSERT_EQ(entries.size(), 64u);
  EXPECT_EQ(entries.back(), (MemberEntry{"ABCDEFGH.X01", std::int32_t(kLargest), std::int32_t(kLargest)}));
}

// The marker bytes land at 2000 + 50 = 2050. The file has 2000 + 104 + 21 + 6 = 2131 bytes, so the
// search starts at 851, and the reader would stop at 2050 instead of at the trailer.
TEST(LibraryWriter, RefusesMarkerBytesTheInstallerWouldFindFirst) {
  Bytes data = Filled(100, 0);
  data.insert(data.begin() + 50, {0x4A, 0x75, 0x4E, 0x58});
  try {
    BuildInstaller(Filled(2000, 0), {{{"DATA", data}}});
    FAIL() << "accepted";
  } catch (const LibraryError& error) {
    EXPECT_NE(std::string(error.what()).find("occur at byte 2050"), std::string::npos) << error.what();
  }
}

// Here the marker bytes sit at offset 10 in a file of 10 + 1300 + 21 + 6 = 1337 bytes. That is
// before the search start at 57, so the reader never meets them.
TEST(LibraryWriter, AcceptsMarkerBytesBeforeTheScannedEnd) {
  Bytes data{0x4A, 0x75, 0x4E, 0x58};
  data.resize(1300, 0);
  const Bytes file = BuildInstaller(Filled(10, 0), {{{"DATA", data}}});
  EXPECT_EQ(ReadLibrary(file).entries.size(), 1u);
}

TEST(LibraryWriter, RefusesATrailerHiddenByTheMarkersFirstByte) {
  // The scan does not compare the byte after "J" with "J" again, so "JJuNX" hides the marker.
  EXPECT_THROW(BuildInstaller(Text("MZJ"), {}), LibraryError);
  // A stub that ends in the marker's first three bytes hides the trailer, just as one ending in
  // its first byte does.
  EXPECT_THROW(BuildInstaller(Text("MZJuN"), {}), LibraryError);
}

}  // namespace
}  // namespace tailpack
