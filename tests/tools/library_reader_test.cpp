/*
 * Tests the reader of the member directory at the end of an installer file. The directory is a
 * trailer of 4 marker bytes and a two-byte entry count, with that many 21-byte entries directly
 * before it. The files are built from byte parts using the writer's AppendRawEntry and
 * AppendTrailer, so the reader is checked against the writer's layout. FindMarker, ReadLibrary and
 * MemberData must refuse damaged files with a LibraryError that names the reason. The ScanLibrary
 * and ScanDirectory checks show that the scan reports what the reader refuses.
 */
#include "library_io/library_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "library_io/library_writer.h"

namespace tailpack {
namespace {

// Joins the parts in order into one byte vector. Each test lays out a whole file this way, so
// every offset it checks is the sum of the part sizes before it.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Wraps AppendRawEntry so that an entry of 21 bytes can be placed as a part. This includes an
// entry whose length byte disagrees with its name.
Bytes Entry(const RawEntry& entry) {
  Bytes out;
  AppendRawEntry(out, entry);
  return out;
}

// Wraps AppendTrailer: the 4 marker bytes followed by the two count bytes, 6 bytes in all.
Bytes Trailer(std::int16_t count) {
  Bytes out;
  AppendTrailer(out, count);
  return out;
}

// The bare marker, used to build files that end before the count or that hold stray marker bytes.
const Bytes kMarkerBytes{0x4A, 0x75, 0x4E, 0x58};

// One refused file: a label that becomes the test name, the file's bytes, and a phrase that the
// error text must contain.
struct Damage {
  const char* what;
  Bytes file;
  const char* message;
};

// Prints only the label, so a failing case shows its name rather than thousands of bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.what; }

class DamagedLibrary : public testing::TestWithParam<Damage> {};

// Reaching FAIL means ReadLibrary returned normally. Any exception other than LibraryError escapes
// the catch and also fails the test.
TEST_P(DamagedLibrary, IsRefusedWithItsReason) {
  try {
    ReadLibrary(GetParam().file);
    FAIL() << "opened";
  } catch (const LibraryError& error) {
    // Looks for a phrase rather than the whole text, so the message may carry detail around it.
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

// Worked cases: 41 zero bytes and a count of 2 leave one byte too few for 2 × 21 entry bytes, so
// the directory would start before byte 0. A length byte of 13 exceeds the 12 name bytes an entry
// holds. The empty file takes the same path as 3000 spaces: no marker is found.
INSTANTIATE_TEST_SUITE_P(
    LibraryReader, DamagedLibrary,
    testing::Values(
        Damage{"no_marker", Bytes(3000, 0x20), "no marker"},
        Damage{"empty_file", Bytes{}, "no marker"},
        Damage{"ends_after_marker", Concat({Bytes(100, 0), kMarkerBytes}), "ends before the entry count"},
        Damage{"one_count_byte", Concat({Bytes(100, 0), kMarkerBytes, Bytes{1}}), "ends before the entry count"},
        Damage{"negative_count", Concat({Bytes(100, 0), Trailer(-1)}), "entry count -1"},
        Damage{"count_above_64", Concat({Bytes(2000, 0), Trailer(65)}), "entry count 65"},
        Damage{"directory_before_start", Concat({Bytes(41, 0), Trailer(2)}), "before the start of the file"},
        Damage{"name_length_13", Concat({Entry({.name = "A", .name_length = 13}), Trailer(1)}), "name length of 13"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

// 30 zero bytes plus two 21-byte entries put the trailer at 72. The second entry's length byte of
// 2 cuts its 12 stored name bytes to "TW", so the reader trusts the length byte, not the padding.
TEST(LibraryReader, ReadsTheEntriesDirectlyBeforeTheMarker) {
  const Bytes file = Concat({Bytes(30, 0), Entry({"ONE", 5, 7}), Entry({.name = "TWELVECHARSX", .size = -1, .offset = 1, .name_length = 2}),
                             Trailer(2)});
  const Library library = ReadLibrary(file);
  EXPECT_EQ(library.trailer_offset, 72u);
  EXPECT_EQ(library.entries, (std::vector<MemberEntry>{{"ONE", 5, 7}, {"TW", -1, 1}}));
}

// One 21-byte entry and a count of 1, so the directory begins exactly at offset 0. This is the
// boundary that the directory_before_start case misses by one byte.
TEST(LibraryReader, DirectoryMayStartAtTheFirstByte) {
  EXPECT_EQ(ReadLibrary(Concat({Entry({"A", 0, 0}), Trailer(1)})).entries.size(), 1u);
}

// The marker must start within the last 1280 bytes. After the 6-byte trailer that leaves 1280 − 6
// = 1274 bytes of tail, and one byte more pushes the marker out of reach.
TEST(LibraryReader, IgnoresUpTo1274BytesAfterTheCount) {
  const Bytes library = Concat({Bytes(2000, 0), Entry({"A", 1, 0}), Trailer(1)});
  EXPECT_EQ(ReadLibrary(Concat({library, Bytes(1274, 0x20)})).entries.size(), 1u);
  EXPECT_THROW(ReadLibrary(Concat({library, Bytes(1275, 0x20)})), LibraryError);
}

// The file has 2000 + 6 + 20 + 21 + 6 = 2053 bytes, so the search starts at 773. The empty trailer
// at 2000 is met first and wins, which hides the real directory after it.
TEST(LibraryReader, FirstMarkerInTheLast1280BytesWins) {
  const Bytes file = Concat({Bytes(2000, 0), Trailer(0), Bytes(20, 0), Entry({"A", 1, 0}), Trailer(1)});
  EXPECT_EQ(FindMarker(file), 2000u);
  EXPECT_TRUE(ReadLibrary(file).entries.empty());
  // A marker just outside the last 1280 bytes is not seen.
  EXPECT_EQ(FindMarker(Concat({kMarkerBytes, Bytes(1277, 0)})), std::nullopt);
  // With 1276 bytes after it the file is 1280 bytes long, so offset 0 is the first byte searched
  // and is found.
  EXPECT_EQ(FindMarker(Concat({kMarkerBytes, Bytes(1276, 0)})), 0u);
}

// After one, two or three of the marker's leading bytes, a full marker that follows at once is not
// found. A failed partial match does not retry the failing byte as a new start.
TEST(LibraryReader, MarkerAfterItsOwnFirstBytesIsNotRecognised) {
  for (const Bytes& prefix : {Bytes{0x4A}, Bytes{0x4A, 0x75}, Bytes{0x4A, 0x75, 0x4E}})
    EXPECT_EQ(FindMarker(Concat({Bytes(10, 0), prefix, kMarkerBytes, Bytes{0, 0}})), std::nullopt);
  // The zero ends the partial match without being a marker byte, so the marker at 2 is still
  // found.
  EXPECT_EQ(FindMarker(Concat({Bytes{0x4A, 0}, kMarkerBytes})), 2u);
}

// A member needs offset ≥ 0, size ≥ 0 and offset + size ≤ file size. For example, 90 + 10 = 100
// fits exactly, but 90 + 11 does not.
TEST(LibraryReader, MemberDataMustLieInsideTheFile) {
  const Bytes file(100, 0);
  EXPECT_EQ(MemberData(file, {"A", 10, 90}).size(), 10u);
  EXPECT_THROW(MemberData(file, {"A", 11, 90}), LibraryError);
  EXPECT_THROW(MemberData(file, {"A", 1, -1}), LibraryError);
  EXPECT_THROW(MemberData(file, {"A", -1, 0}), LibraryError);
}

// A file that can be read but is refused has its path in the message. A file that no longer exists
// must throw std::runtime_error or a type derived from it.
TEST(LibraryReader, FileErrorsNameTheFile) {
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "not_an_installer";
  // Two bytes cannot hold a trailer, so the content itself is refused.
  std::ofstream(path) << "MZ";
  try {
    ReadLibraryFile(path);
    FAIL() << "opened";
  } catch (const LibraryError& error) {
    EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
  }
  std::filesystem::remove(path);
  EXPECT_THROW(ReadLibraryFile(path), std::runtime_error);
}

// ScanLibrary lists the markers of the whole file, not only the last 1280 bytes. These are 0, the
// trailer at 4 + 2000 + 42 = 2046, and the copy at 2052 right after the trailer's 6 bytes. The
// directory comes from 2046, the first marker in reach. It keeps the raw 12 name bytes, the length
// byte 13 and the negative offset.
TEST(LibraryScan, KeepsWhatTheReaderRefuses) {
  // A marker far before the window, a directory whose second entry claims a 13-byte
  // name and lies before the file's start, and marker bytes after the trailer.
  const Bytes file = Concat({kMarkerBytes, Bytes(2000, 0), Entry({"ONE", 5, 7}),
                             Entry({.name = "TWELVECHARSX", .size = 1, .offset = -2, .name_length = 13}), Trailer(2),
                             kMarkerBytes});
  const LibraryScan scan = ScanLibrary(file);
  EXPECT_EQ(scan.markers, (std::vector<std::uint64_t>{0, 2046, 2052}));
  ASSERT_TRUE(scan.directory);
  EXPECT_EQ(scan.directory->trailer_offset, 2046u);
  EXPECT_EQ(scan.directory->fault, DirectoryFault::kNone);
  ASSERT_EQ(scan.directory->entries.size(), 2u);
  EXPECT_EQ(scan.directory->entries[0].member, (MemberEntry{"ONE", 5, 7}));
  EXPECT_EQ(scan.directory->entries[0].name_length, 3);
  EXPECT_EQ(scan.directory->entries[1].member, (MemberEntry{"TWELVECHARSX", 1, -2}));
  EXPECT_EQ(scan.directory->entries[1].name_length, 13);
}

// Each case states the count read (0 when no count could be read), the fault, and how many entries
// were kept. No entries are kept unless the directory fits inside the file.
TEST(LibraryScan, SaysWhyTheInstallerCannotOpenADirectory) {
  const struct {
    const char* what;
    Bytes file;
    std::int16_t count;
    DirectoryFault fault;
    std::size_t entries;
  } cases[] = {
      {"ends after the marker", Concat({Bytes(42, 0), kMarkerBytes, Bytes{2}}), 0, DirectoryFault::kNoEntryCount, 0},
      {"negative count", Concat({Bytes(42, 0), Trailer(-1)}), -1, DirectoryFault::kCountOutOfRange, 0},
      {"count above 64", Concat({Bytes(42, 0), Trailer(65)}), 65, DirectoryFault::kCountOutOfRange, 0},
      {"one byte short", Concat({Bytes(41, 0), Trailer(2)}), 2, DirectoryFault::kBeforeFileStart, 0},
      {"from the first byte", Concat({Bytes(42, 0), Trailer(2)}), 2, DirectoryFault::kNone, 2},
  };
  for (const auto& c : cases) {
    // The second argument is the marker's offset. It is 5 bytes from the end when only one count
    // byte follows the marker, and 6 otherwise.
    const Directory directory = ScanDirectory(c.file, c.file.size() - (c.fault == DirectoryFault::kNoEntryCount ? 5 : 6));
    EXPECT_EQ(directory.count, c.count) << c.what;
    EXPECT_EQ(directory.fault, c.fault) << c.what;
    EXPECT_EQ(directory.entries.size(), c.entries) << c.what;
  }
}

// The file has 1311 bytes, so the search starts at 31, past the marker at 0. The marker at 1305
// follows a lone copy of its own first byte. The installer's search therefore finds neither, and
// no directory is given, though both offsets are listed.
TEST(LibraryScan, ListsMarkersTheInstallerDoesNotReach) {
  const Bytes file = Concat({kMarkerBytes, Bytes(1300, 0), Bytes{0x4A}, kMarkerBytes, Bytes{0, 0}});
  const LibraryScan scan = ScanLibrary(file);
  EXPECT_EQ(scan.markers, (std::vector<std::uint64_t>{0, 1305}));
  EXPECT_FALSE(scan.directory);
}

}  // namespace
}  // namespace tailpack
