/*
 * Tests ScanLibrary and ScanDirectory, which report what they find instead of refusing. They give
 * every marker offset in the file and the directory taken from the first marker in the last 1280
 * bytes, with its raw entries. A DirectoryFault says why the installer could not open that
 * directory. Files are assembled from byte parts with the writer's entry and trailer encoders.
 */
#include "library_io/library_scan.h"

#include <gtest/gtest.h>

#include "library_io/library_writer.h"

namespace tailpack {
namespace {

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Entry(const RawEntry& entry) {
  Bytes out;
  AppendRawEntry(out, entry);
  return out;
}

Bytes Trailer(std::int16_t count) {
  Bytes out;
  AppendTrailer(out, count);
  return out;
}

TEST(LibraryScan, KeepsWhatTheReaderRefuses) {
  // A marker far before the window, a directory whose second entry claims a 13-byte
  // name and lies before the file's start, and marker bytes after the trailer.
  const Bytes file = Concat({Bytes{0x4A, 0x75, 0x4E, 0x58}, Bytes(2000, 0),
                             Entry({"ONE", 5, 7}), Entry({.name = "TWELVECHARSX", .size = 1, .offset = -2, .name_length = 13}),
                             Trailer(2), Bytes{0x4A, 0x75, 0x4E, 0x58}});
  const LibraryScan scan = ScanLibrary(file);
  // 4 marker bytes, 2000 zeros and two 21-byte entries put the trailer at 2046. Its 6 bytes end at
  // 2052, where the last marker sits.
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

const Bytes kMarkerBytes{0x4A, 0x75, 0x4E, 0x58};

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
    // The offset passed is the marker's position: size − 5 when only one count byte follows it,
    // size − 6 otherwise.
    const Directory directory = ScanDirectory(c.file, c.file.size() - (c.fault == DirectoryFault::kNoEntryCount ? 5 : 6));
    EXPECT_EQ(directory.count, c.count) << c.what;
    EXPECT_EQ(directory.fault, c.fault) << c.what;
    EXPECT_EQ(directory.entries.size(), c.entries) << c.what;
  }
}

TEST(LibraryScan, ListsMarkersTheInstallerDoesNotReach) {
  // The file has 1311 bytes, so the search starts at 31, past the marker at 0. The marker at 1305
  // is preceded by its own first byte, so only the full listing sees both.
  const Bytes file = Concat({kMarkerBytes, Bytes(1300, 0), Bytes{0x4A}, kMarkerBytes, Bytes{0, 0}});
  const LibraryScan scan = ScanLibrary(file);
  EXPECT_EQ(scan.markers, (std::vector<std::uint64_t>{0, 1305}));
  EXPECT_FALSE(scan.directory);
}

}  // namespace
}  // namespace tailpack
