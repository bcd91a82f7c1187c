// The host's text screen: the cell store in screen-image layout, and its
// code page 437 text.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/platform.h"
#include "support/screen.h"
#include "support/test_platform.h"

namespace {

using test_platform::CellAt;
using test_platform::RowText;
using test_platform::ScreenCell;

class HostScreenTest : public ::testing::Test {
 protected:
  // Resetting before and after gives every test a blank screen with the cursor at the top left, as
  // the checks below expect.
  void SetUp() override { test_platform::ResetPlatform(); }
  void TearDown() override { test_platform::ResetPlatform(); }

  // The screen store as raw bytes, so the layout can be checked byte by byte.
  static const uint8_t* Memory() { return reinterpret_cast<const uint8_t*>(ScreenMemory().address); }
};

TEST_F(HostScreenTest, CellsLieInScreenImageLayout) {
  // Each cell is two bytes, character then attribute, 80 cells to a row: column 79 of row 24 lies
  // at (24*80+79)*2 = 3998, column 5 of row 2 at (2*80+5)*2 = 330.
  ScreenPutCell(0, 0, 'A', 0x1E);
  ScreenPutCell(79, 24, 'Z', 0x8C);
  ScreenPutCell(5, 2, 'M', 0x07);
  EXPECT_EQ(Memory()[0], 'A');
  EXPECT_EQ(Memory()[1], 0x1E);
  EXPECT_EQ(Memory()[3998], 'Z');
  EXPECT_EQ(Memory()[3999], 0x8C);
  EXPECT_EQ(Memory()[(2 * 80 + 5) * 2], 'M');

  // Whole screen images are copied straight into the store.
  FarBlock image;
  ASSERT_TRUE(AllocateBlock(4000, &image));
  // 2000 cells in 4000 bytes are exactly one 80 by 25 screen.
  FillCells(image, 2000, 0xB1, 0x17);
  CopyBlock(ScreenMemory(), image, 4000);
  // CellAt counts from 1, so (80, 25) is the last cell, which the copy must reach.
  EXPECT_EQ(CellAt(80, 25), (ScreenCell{0xB1, 0x17}));
  FreeBlock(image);
}

TEST_F(HostScreenTest, CellsOutsideTheScreenAreIgnored) {
  // Column 80 and row 25 lie one past the zero-based edges; column 80 of row 0 would otherwise
  // fall on the first cell of row 1, so no character byte may change.
  ScreenPutCell(80, 0, 'X', 0x07);
  ScreenPutCell(0, 25, 'X', 0x07);
  for (int i = 0; i < 4000; i += 2) ASSERT_EQ(Memory()[i], ' ') << i;
}

TEST_F(HostScreenTest, ScrollingMovesRowsUpAndBlanksTheBottomRow) {
  ScreenPutCell(0, 0, '1', 0x07);
  ScreenPutCell(0, 1, '2', 0x1F);
  ScreenPutCell(0, 24, '3', 0x4E);
  // The attribute given colours the new bottom row: each of its 80 cells becomes a space in 0x1E.
  ScreenScrollUp(0x1E);
  // Row 2's cell has moved to row 1 and row 25's to row 24; row 1's old cell is gone.
  EXPECT_EQ(CellAt(1, 1), (ScreenCell{'2', 0x1F}));
  EXPECT_EQ(CellAt(1, 24), (ScreenCell{'3', 0x4E}));
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(CellAt(column, 25), (ScreenCell{' ', 0x1E})) << column;
  }
}

TEST_F(HostScreenTest, TheCursorIsKept) {
  // ScreenSetCursor takes zero-based positions, while Cursor() reports them counting from 1.
  EXPECT_EQ(test_platform::Cursor(), (test_platform::ScreenPosition{1, 1}));
  ScreenSetCursor(79, 24);
  EXPECT_EQ(test_platform::Cursor(), (test_platform::ScreenPosition{80, 25}));
}

TEST(CodePage437Test, ShowsThePcGlyphs) {
  // Byte 0 shows as a space and 0xFF as a no-break space; the control bytes show as the PC's
  // glyphs.
  EXPECT_EQ(cp437::UnicodeFromCp437(0x00), U' ');
  EXPECT_EQ(cp437::UnicodeFromCp437(0x01), U'☺');
  EXPECT_EQ(cp437::UnicodeFromCp437(0x1F), U'▼');
  EXPECT_EQ(cp437::UnicodeFromCp437('A'), U'A');
  EXPECT_EQ(cp437::UnicodeFromCp437(0x7F), U'⌂');
  EXPECT_EQ(cp437::UnicodeFromCp437(0x80), U'Ç');
  EXPECT_EQ(cp437::UnicodeFromCp437(0xB0), U'░');
  EXPECT_EQ(cp437::UnicodeFromCp437(0xC9), U'╔');
  EXPECT_EQ(cp437::UnicodeFromCp437(0xDB), U'█');
  EXPECT_EQ(cp437::UnicodeFromCp437(0xE1), U'ß');
  EXPECT_EQ(cp437::UnicodeFromCp437(0xFE), U'■');
  EXPECT_EQ(cp437::UnicodeFromCp437(0xFF), U'\u00A0');
}

TEST(CodePage437Test, EveryGlyphLeadsBackToItsByte) {
  // Starting at 1 skips byte 0, whose glyph, a space, leads back to 0x20 instead, as checked
  // below.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(cp437::Cp437FromUnicode(cp437::UnicodeFromCp437(static_cast<uint8_t>(code))), code)
        << "byte " << code;
  }
  EXPECT_EQ(cp437::Cp437FromUnicode(U' '), 0x20);
  // Characters with no code page 437 byte give no value.
  EXPECT_EQ(cp437::Cp437FromUnicode(U'€'), std::nullopt);
  EXPECT_EQ(cp437::Cp437FromUnicode(U'あ'), std::nullopt);
}

TEST_F(HostScreenTest, TheDumpIsTheScreenAsUtf8Text) {
  // The first two bytes are code page 437 box characters, which the dump gives as "╔═"; 13 cells
  // of text are padded with 67 spaces to the 80 columns of a row.
  const char* text = "\xC9\xCD Thank you.";
  // Row index 1 is the second row, for the dump and for RowText alike.
  for (int i = 0; text[i]; ++i) ScreenPutCell(static_cast<uint8_t>(i), 1, text[i], 0x0F);
  const std::string expected_row = "╔═ Thank you." + std::string(80 - 13, ' ');

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tailpack-dump-" + std::to_string(getpid()));
  ASSERT_TRUE(host::WriteScreenDump(file));
  std::ifstream in(file, std::ios::binary);
  const std::string dump{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);

  // Each row of the dump is 80 characters, trailing spaces kept, and a newline: row 1 blank, row 2
  // the text, rows 3 to 25 blank.
  const std::string blank_row = std::string(80, ' ') + "\n";
  std::string expected = blank_row + expected_row + "\n";
  for (int row = 3; row <= 25; ++row) expected += blank_row;
  EXPECT_EQ(dump, expected);
  // The store keeps the raw bytes; only the dump turns them into UTF-8.
  EXPECT_EQ(RowText(2), "\xC9\xCD Thank you.");
}

}  // namespace
