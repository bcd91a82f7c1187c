// `tailpack product`: the info member and the archive pieces it writes, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_run.h"
#include "test_data.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

class ProductTest : public test_support::FolderTest {
 protected:

  // An extractor whose bytes differ from piece to piece: 0, 1, ..., 250, 0, 1, ...
  std::string WriteExtractor(std::size_t size) const {
    // The pattern repeats every 251 bytes, so pieces taken from different offsets differ. Joining
    // them in the wrong order fails the comparison.
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i % 251);
    Write("sfx.exe", data);
    return data;
  }

  ProgramRun Tailpack(const std::string& arguments) const {
    return RunIn(Folder(), TailpackProgram() + " " + arguments);
  }

  // The files in "out" by name, with their contents.
  std::map<std::string, std::string> Written() const {
    std::map<std::string, std::string> files;
    // If nothing was written, "out" may not exist, and the map stays empty. Only the top level of
    // "out" is read.
    if (fs::exists(Path("out")))
      for (const fs::directory_entry& item : fs::directory_iterator(Path("out")))
        files[item.path().filename().string()] = ReadText(item.path());
    return files;
  }
};

TEST_F(ProductTest, InfoMemberHoldsNineLinesWithFieldsAtFullCapacityAndTheChecksum) {
  WriteExtractor(10);
  // The title here is exactly 40 characters and the run command 12, the largest the refusals below
  // allow.
  const ProgramRun run = Tailpack(
      "product --base STAR_1 --extractor sfx.exe --out-dir out"
      " --title 'Star Fighter: The Forty Character Title!' --version 'Version 1.2'"
      " --bytes 1234567 --directory 'GAMES\\STARFIGHT.ER1' --run 'STARFGHT.EXE' --document 'MANUAL.DOC'");
  ASSERT_EQ(run.exit_code, 0) << run.output;

  // GAME-style bases give the info member the extension X00. Every line ends in CR LF, and the
  // field order is fixed whatever options are given.
  EXPECT_EQ(Written()["STAR_1.X00"],
            "TDS\r\n"
            "Star Fighter: The Forty Character Title!\r\n"
            "Version 1.2\r\n"
            "1234567\r\n"
            "GAMES\\STARFIGHT.ER1\r\n"
            "STARFGHT.EXE\r\n"
            "MANUAL.DOC\r\n"
            "0\r\n"
            "0\r\n"
            "CRC32 456CD746\r\n")
      << "the tenth line is the CRC-32 of the extractor, bytes 0 to 9";
}

TEST_F(ProductTest, FieldsNotGivenLeaveTheirLinesEmpty) {
  WriteExtractor(10);
  const ProgramRun run = Tailpack("product --base GAME --extractor sfx.exe --out-dir out");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // Missing text fields give empty lines, but the byte count is written as 0. The CRC line matches
  // the earlier test because the extractor is the same 10 bytes.
  EXPECT_EQ(Written()["GAME.X00"], "TDS\r\n\r\n\r\n0\r\n\r\n\r\n\r\n0\r\n0\r\nCRC32 456CD746\r\n");
}

struct PieceCase {
  const char* what;
  std::size_t extractor_size;
  const char* piece_size;  // the option's text; empty: not given
  std::vector<std::pair<std::string, std::size_t>> pieces;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.what; }

class ProductPieces : public ProductTest, public testing::WithParamInterface<PieceCase> {};

TEST_P(ProductPieces, JoinToTheExtractor) {
  const PieceCase& c = GetParam();
  const std::string extractor = WriteExtractor(c.extractor_size);
  // An empty piece_size text leaves the option out, so the default piece size applies.
  const std::string option = *c.piece_size ? std::string(" --piece-size ") + c.piece_size : "";
  const ProgramRun run = Tailpack("product --base GAME --extractor sfx.exe --out-dir out" + option);
  ASSERT_EQ(run.exit_code, 0) << run.output;

  std::map<std::string, std::string> written = Written();
  // erase returning 1 shows the info member was written once; what remains are the pieces.
  EXPECT_EQ(written.erase("GAME.X00"), 1u);
  std::vector<std::pair<std::string, std::size_t>> pieces;
  std::string joined;
  for (const auto& [name, data] : written) pieces.emplace_back(name, data.size());
  // Piece order is the number in the extension, whatever the X or Z before it.
  std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first.back() < b.first.back(); });
  for (const auto& piece : pieces) joined += written[piece.first];
  EXPECT_EQ(pieces, c.pieces);
  EXPECT_TRUE(joined == extractor) << "the pieces in order are the extractor";
}

// With 1K meaning 1024 bytes, 3000 bytes split into 1024 + 1024 + 952. A lone piece is also the
// last, so it is named Z01.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ProductPieces,
    testing::Values(
        PieceCase{"one_piece_by_default", 10, "", {{"GAME.Z01", 10}}},
        PieceCase{"piece_size_above_the_extractor", 10, "100", {{"GAME.Z01", 10}}},
        PieceCase{"exactly_one_piece", 10, "10", {{"GAME.Z01", 10}}},
        PieceCase{"short_last_piece", 10, "3", {{"GAME.X01", 3}, {"GAME.X02", 3}, {"GAME.X03", 3}, {"GAME.Z04", 1}}},
        PieceCase{"exactly_divisible", 9, "3", {{"GAME.X01", 3}, {"GAME.X02", 3}, {"GAME.Z03", 3}}},
        PieceCase{"nine_pieces",
                  9,
                  "1",
                  {{"GAME.X01", 1},
                   {"GAME.X02", 1},
                   {"GAME.X03", 1},
                   {"GAME.X04", 1},
                   {"GAME.X05", 1},
                   {"GAME.X06", 1},
                   {"GAME.X07", 1},
                   {"GAME.X08", 1},
                   {"GAME.Z09", 1}}},
        PieceCase{"size_with_unit", 3000, "1K", {{"GAME.X01", 1024}, {"GAME.X02", 1024}, {"GAME.Z03", 952}}}),
    [](const testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.what); });

// The whole way of a product: folder, self-extracting archive, info member and three pieces,
// installer, and the installer's test mode joining and running the pieces.
TEST_F(ProductTest, InstallerJoinsThePiecesAndTheExtractorWritesTheFolder) {
  Write("src/GAME.EXE", std::string(20000, 'G'));
  Write("src/DATA/LEVEL1.DAT", "level one");
  Write("INSTALL.BIN", std::string(4000, '\0'));
  fs::create_directories(Path("drive_c"));
  ASSERT_EQ(Tailpack("sfx -o game.sfx src").exit_code, 0);
  const auto sfx_size = fs::file_size(Path("game.sfx"));
  // A piece size of size / 3 + 1 always makes three pieces. For 900 bytes it is 301, giving pieces
  // of 301, 301 and 298, named X01, X02 and Z03.
  const std::string piece_size = std::to_string(sfx_size / 3 + 1);
  ASSERT_EQ(Tailpack("product --base GAME --title Game --directory GAME --run GAME.EXE --extractor game.sfx"
                     " --out-dir out --piece-size " +
                     piece_size)
                .exit_code,
            0);
  // The installer program's path is joined into the command as a string literal. INSTALL.BIN, 4000
  // zero bytes, is the title screen image.
  ASSERT_EQ(Tailpack("pack -s '" INSTALL_PROGRAM "' -o drive_c/INSTALL INSTALL.BIN out/GAME.X00 out/GAME.X01"
                     " out/GAME.X02 out/GAME.Z03")
                .exit_code,
            0);

  const ProgramRun run =
      RunIn(Path("drive_c"), "TAILPACK_DRIVE_C=\"$PWD\" ./INSTALL /T 1 C 'GAME\\' 'C:\\' </dev/null >/dev/null");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadText(Path("drive_c/GAME/GAME.EXE")), std::string(20000, 'G'));
  EXPECT_EQ(ReadText(Path("drive_c/GAME/DATA/LEVEL1.DAT")), "level one");
  EXPECT_EQ(fs::file_size(Path("drive_c/GAME/sfx.exe")), sfx_size) << "test mode keeps the joined extractor";
}

struct ProductRefusal {
  const char* what;
  std::string arguments;  // after "product --out-dir out"
  int exit_code;
  const char* message;
};

void PrintTo(const ProductRefusal& c, std::ostream* os) { *os << c.what; }

class ProductRefusals : public ProductTest, public testing::WithParamInterface<ProductRefusal> {};

TEST_P(ProductRefusals, WriteNothing) {
  const ProductRefusal& c = GetParam();
  WriteExtractor(10);
  Write("empty.exe", "");

  // Each case's arguments follow a fixed prefix. Exit code 1 marks values the product refuses, and
  // 2 marks option values that do not parse, such as -1 or a piece size of 0.
  const ProgramRun run = Tailpack("product --out-dir out " + c.arguments);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  // A refusal leaves "out" without any file, not even the info member.
  EXPECT_TRUE(Written().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ProductRefusals,
    testing::Values(
        ProductRefusal{"title_of_41", "--extractor sfx.exe --base GAME --title " + std::string(41, 'T'), 1,
                       "the installer keeps 40"},
        ProductRefusal{"directory_of_21", "--extractor sfx.exe --base GAME --directory " + std::string(21, 'D'), 1,
                       "the installer keeps 20"},
        ProductRefusal{"run_command_of_13", "--extractor sfx.exe --base GAME --run GAMEPLAY.EXE1", 1,
                       "the installer keeps 12"},
        ProductRefusal{"title_with_euro_sign", "--extractor sfx.exe --base GAME --title 'Caf\xC3\xA9 \xE2\x82\xAC'", 1,
                       "title \"Caf\xC3\xA9 \xE2\x82\xAC\": character U+20AC \"\xE2\x82\xAC\" is not in code page 437"},
        ProductRefusal{"base_lower_case", "--extractor sfx.exe --base Game", 1, "cannot name members"},
        ProductRefusal{"base_of_9", "--extractor sfx.exe --base GAMEPLAY1", 1, "cannot name members"},
        ProductRefusal{"base_with_point", "--extractor sfx.exe --base GAME.1", 1, "cannot name members"},
        ProductRefusal{"base_naming_a_device", "--extractor sfx.exe --base PRN", 1, "is the DOS device PRN"},
        ProductRefusal{"ten_pieces", "--extractor sfx.exe --base GAME --piece-size 1", 1,
                       "makes 10 pieces of 1 bytes; a product has at most 9"},
        ProductRefusal{"ten_pieces_name_the_size_that_fits", "--extractor sfx.exe --base GAME --piece-size 1", 1,
                       "at most 9 pieces: give a piece size of at least 2 bytes (\"1K\")"},
        ProductRefusal{"empty_extractor", "--base GAME --extractor empty.exe", 1, "empty.exe is empty"},
        ProductRefusal{"missing_extractor", "--base GAME --extractor none.exe", 1, "extractor none.exe does not exist"},
        ProductRefusal{"negative_bytes", "--extractor sfx.exe --base GAME --bytes -1", 2, "--bytes"},
        ProductRefusal{"piece_size_0", "--extractor sfx.exe --base GAME --piece-size 0", 2, "--piece-size"}),
    [](const testing::TestParamInfo<ProductRefusal>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tailpack
