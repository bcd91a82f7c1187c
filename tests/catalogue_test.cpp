/*
 * Tests of catalogue loading: each test builds an installer image from members, opens it as the
 * library and runs LoadCatalogue, then checks the product table in g_state or the screen rows.
 * Loading that ends the program surfaces as a ProgramExit exception, which Load turns into the
 * exit code, so fatal cases can be checked without ending the test process. The cases cover field
 * parsing and cutting, the product signature, the limit of seven products, the optional checksum
 * line and the fatal ends.
 */
#include "install/load_catalogue.h"

#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "console/console.h"
#include "install/state.h"
#include "library/member_library.h"
#include "support/core_fixture.h"

namespace test_platform {
namespace {

std::string Str(Text t) { return std::string(t.chars, t.length); }

class CatalogueTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartLibraryReader();
    Assign(g_state.own_path, "A:\\INSTALL.EXE");
    Assign(g_state.source_directory, "A:\\");
  }
  void TearDown() override {
    CloseLibrary();
    InstallerTest::TearDown();
  }
  // Loads the catalogue of an installer made of these members; the exit code
  // when loading ended the program, else -1.
  int Load(const std::vector<tailpack::Member>& members) {
    WriteInstaller(members);
    EXPECT_TRUE(OpenLibrary(TextOf("A:\\INSTALL.EXE")));
    try {
      LoadCatalogue();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
  // Menu names in product order, 1 to product_count, with the appended EXIT last; a product
  // without a title shows its base name, which is how EXIT gets its name.
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (int16_t i = 1; i <= g_state.product_count; ++i) {
      const ProductEntry& p = Product(i);
      titles.push_back(Str(TextOf(p.title)).empty() ? Str(TextOf(p.base_name)) : Str(TextOf(p.title)));
    }
    return titles;
  }
};

TEST_F(CatalogueTest, ReadsTheNineLinesAndAppendsExit) {
  // The size line "$1000" is read as hexadecimal, 0x1000 = 4096 bytes, and one EXIT entry with an
  // empty title follows the single product, hence a count of 2.
  ASSERT_EQ(Load({MakeMember("GAME.X00", InfoText("Space Game", "$1000", "GAMES\\SPACE", "SPACE"))}), -1);
  ASSERT_EQ(g_state.product_count, 2);
  const ProductEntry& game = Product(1);
  EXPECT_EQ(Str(TextOf(game.base_name)), "GAME");
  EXPECT_EQ(Str(TextOf(game.title)), "Space Game");
  EXPECT_EQ(game.required_bytes, 4096);
  EXPECT_EQ(Str(TextOf(game.default_directory)), "GAMES\\SPACE");
  EXPECT_EQ(Str(TextOf(game.run_command)), "SPACE");
  EXPECT_EQ(Str(TextOf(Product(2).base_name)), "EXIT");
  EXPECT_EQ(Product(2).title.length, 0);
}

TEST_F(CatalogueTest, FieldsAreCutToTheirCapacity) {
  // Title, directory and run command keep only their first 40, 20 and 12 characters; the size line
  // "lots" holds no number and gives 0.
  ASSERT_EQ(Load({MakeMember("LONG.X00", InfoText(std::string(50, 'T'), "lots", std::string(25, 'D'),
                                                  std::string(15, 'R')))}),
            -1);
  const ProductEntry& p = Product(1);
  EXPECT_EQ(Str(TextOf(p.title)), std::string(40, 'T'));
  EXPECT_EQ(Str(TextOf(p.default_directory)), std::string(20, 'D'));
  EXPECT_EQ(Str(TextOf(p.run_command)), std::string(12, 'R'));
  EXPECT_EQ(p.required_bytes, 0) << "a line that is no number";
}

TEST_F(CatalogueTest, OnlySignedProductsCountAndSevenAtMost) {
  // Signatures with a trailing blank or in lower case are refused, and of the eight signed
  // products P1 to P8 only the first seven are kept, so "Number 8" never appears before EXIT.
  std::vector<tailpack::Member> members;
  members.push_back(MakeMember("P1.X00", InfoText("One")));
  members.push_back(MakeMember("BAD1.X00", InfoText("Space after", "0", "D", "R", "TDS ")));
  members.push_back(MakeMember("BAD2.X00", InfoText("Lower", "0", "D", "R", "tds")));
  for (int i = 2; i <= 8; ++i)
    members.push_back(MakeMember("P" + std::to_string(i) + ".X00", InfoText("Number " + std::to_string(i))));
  ASSERT_EQ(Load(members), -1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"One", "Number 2", "Number 3", "Number 4", "Number 5",
                                                "Number 6", "Number 7", "EXIT"}));
}

TEST_F(CatalogueTest, ShortInfoMemberReadsOnIntoWhatFollows) {
  // The info member has only five lines, so the reader goes on into the next member and takes its
  // first line, RUNME, as the run command.
  std::string five = "TDS\r\nShort\r\n1\r\n0\r\nDIR\r\n";
  ASSERT_EQ(Load({MakeMember("S.X00", five), MakeMember("NEXT.BIN", "RUNME\r\nx\r\n0\r\n0\r\n")}), -1);
  EXPECT_EQ(Str(TextOf(Product(1).run_command)), "RUNME");
}

// The checksum line counts only when it lies wholly inside the info member: the member
// that follows a member of nine lines belongs to someone else.
TEST_F(CatalogueTest, ChecksumLineIsTakenOnlyWhole) {
  const std::string nine = InfoText("Game");
  struct Case {
    const char* what;
    std::string info, next;
    bool taken;
  };
  const Case cases[] = {
      {"upper-case digits", nine + "CRC32 89ABCDEF\r\n", "", true},
      {"lower-case digits", nine + "CRC32 89abcdef\r\n", "", true},
      {"without its line end", nine + "CRC32 89ABCDEF", "\r\n", false},
      {"nine lines only, the next member begins like one", nine, "CRC32 89ABCDEF\r\n", false},
      {"seven digits", nine + "CRC32 89ABCDE\r\n", "", false},
      {"a blank after the digits", nine + "CRC32 89ABCDEF \r\n", "", false},
      {"not hexadecimal", nine + "CRC32 89ABCDEG\r\n", "", false},
      {"another tag", nine + "CRC16 89ABCDEF\r\n", "", false},
  };
  // Each case loads afresh: the reader restarts, the product count goes back to 0 and the library
  // is closed at the end, so no case sees the products of the one before.
  for (const Case& c : cases) {
    StartLibraryReader();
    g_state.product_count = 0;
    ASSERT_EQ(Load({MakeMember("GAME.X00", c.info), MakeMember("NEXT.BIN", c.next)}), -1) << c.what;
    EXPECT_EQ(Product(1).has_checksum, c.taken) << c.what;
    if (c.taken) {
      EXPECT_EQ(Product(1).checksum, 0x89ABCDEFu) << c.what;
    }
    CloseLibrary();
  }
}

TEST_F(CatalogueTest, SameInfoMemberTwiceIsOfferedTwice) {
  // An 18-byte stub, then both info texts; the two entries carry the same name A.X00 at offsets 18
  // and 18 plus the first text's size, yet both products read the second text.
  std::string stub(18, 's'), first = InfoText("First"), second = InfoText("Second");
  tailpack::Bytes raw(stub.begin(), stub.end());
  raw.insert(raw.end(), first.begin(), first.end());
  raw.insert(raw.end(), second.begin(), second.end());
  tailpack::AppendRawEntry(raw, {"A.X00", static_cast<int32_t>(first.size()), 18});
  tailpack::AppendRawEntry(raw, {"A.X00", static_cast<int32_t>(second.size()),
                                 static_cast<int32_t>(18 + first.size())});
  tailpack::AppendTrailer(raw, 2);
  WriteInstallerBytes(raw);
  ASSERT_TRUE(OpenLibrary(TextOf("A:\\INSTALL.EXE")));
  LoadCatalogue();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Second", "Second", "EXIT"}));
}

TEST_F(CatalogueTest, NoProductIsFatal) {
  // A library with only a backdrop, and one whose only info member is signed "TD", both leave no
  // product, which ends the program with code 1 and the missing-files message.
  for (const auto& members : std::vector<std::vector<tailpack::Member>>{
           {Backdrop()}, {MakeMember("X.X00", InfoText("Unsigned", "0", "D", "R", "TD"))}}) {
    StartLibraryReader();
    g_state.product_count = 0;
    EXPECT_EQ(Load(members), 1);
    EXPECT_EQ(RowText(19), "         Crucial files are missing from the directory A:\\.");
    EXPECT_EQ(RowText(20), "         You will need a new copy of this product.");
  }
}

TEST_F(CatalogueTest, InfoMemberThatCannotBeOpenedIsFatal) {
  tailpack::Bytes raw;
  std::string info = InfoText("Good");
  std::string stub = "stub";
  raw.insert(raw.end(), stub.begin(), stub.end());
  raw.insert(raw.end(), info.begin(), info.end());
  // Both entries point at the same bytes at offset 4; the second, listed as "bad.X00", cannot be
  // opened, which ends loading with code 1 and the damaged-file message naming the installer.
  tailpack::AppendRawEntry(raw, {"GOOD.X00", static_cast<int32_t>(info.size()), 4});
  tailpack::AppendRawEntry(raw, {"bad.X00", static_cast<int32_t>(info.size()), 4});
  tailpack::AppendTrailer(raw, 2);
  WriteInstallerBytes(raw);
  ASSERT_TRUE(OpenLibrary(TextOf("A:\\INSTALL.EXE")));
  try {
    LoadCatalogue();
    FAIL() << "the program did not end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(RowText(19), "         Error:  file A:\\INSTALL.EXE is damaged.  Check your disk");
  EXPECT_EQ(RowText(20), "         and run INSTALL to try again.");
}

}  // namespace
}  // namespace test_platform
