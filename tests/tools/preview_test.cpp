// tailpack preview: screens drawn with the VGA console font in the sixteen colours, as a
// 640x400 PNG picture and as coloured terminal text.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "library_io/file_bytes.h"
#include "library_io/library_writer.h"
#include "program_run.h"
#include "tailpack/installer_screens.h"
#include "tailpack/manifest.h"
#include "tailpack/screen_render.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// A screen of spaces, light grey on black, with a few marked cells.
ScreenImage BlankScreen() {
  ScreenImage screen{};
  // Each cell is a character byte followed by an attribute byte. 0x07 is light grey on black, and
  // a space sets no pixels, so an unmarked cell draws only black.
  for (std::size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = ' ';
    screen[i + 1] = 0x07;
  }
  return screen;
}

// Fills one cell given a column and row counted from 0, unlike RowText and AttributeAt below,
// which count from 1. Cells lie row after row, two bytes each, 80 to a row (640 pixels of 8-pixel
// cells): column 10, row 5 starts at byte 2 * (5 * 80 + 10) = 820.
void SetCell(ScreenImage& screen, int column, int row, std::uint8_t character, std::uint8_t attribute) {
  const std::size_t at = 2 * std::size_t(row * kScreenColumns + column);
  screen[at] = character;
  screen[at + 1] = attribute;
}

// Pixels are held row after row, three bytes each (red, green, blue), with no padding between
// rows.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Rgb At(int x, int y) const {
    // For x 1 and y 2 in a 640-wide picture, the pixel starts at byte 3 * (2 * 640 + 1) = 3843.
    const std::size_t i = 3 * (std::size_t(y) * std::size_t(width) + std::size_t(x));
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Uses libpng's simplified reading API. On any failure it returns a picture of width and height 0,
// so the size assertions fail before any cell is read.
Picture DecodePng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // The format is set after the header is read, so libpng converts whatever the file holds to
  // 8-bit RGB without alpha. PNG_IMAGE_SIZE then measures the buffer for that format.
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 lets libpng work out the stride from the width and the format.
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return picture;
  picture.width = int(image.width);
  picture.height = int(image.height);
  return picture;
}

// The colours found in the 8x16 pixels of a cell.
std::vector<Rgb> CellColours(const Picture& picture, int column, int row) {
  // Colours are kept in the order first met, scanning each pixel row left to right, because the
  // tests compare whole vectors. In the blinking A's cell, the top-left pixel is background, so
  // blue comes before white.
  std::vector<Rgb> colours;
  // Row 5 covers pixel rows 80 to 95, and column 10 covers pixel columns 80 to 87.
  for (int y = row * kGlyphHeight; y < (row + 1) * kGlyphHeight; ++y)
    for (int x = column * kGlyphWidth; x < (column + 1) * kGlyphWidth; ++x)
      if (std::find(colours.begin(), colours.end(), picture.At(x, y)) == colours.end())
        colours.push_back(picture.At(x, y));
  return colours;
}

class PreviewTest : public test_support::FolderTest {
 protected:
  ProgramRun Tailpack(const std::string& arguments) const {
    // The command goes through the shell, so single-quoted arguments keep their spaces and
    // backslashes.
    return RunIn(Folder(), TailpackProgram() + " " + arguments);
  }
};

TEST_F(PreviewTest, PictureOfAnInstallersScreensHasTheCellsColours) {
  // In an attribute, the low four bits pick the foreground palette entry and the next three the
  // background. So 0x1E is yellow (14) on blue (1), and 0x46 is brown on red (4). The full block
  // shows only its foreground and the space only its background.
  ScreenImage title = BlankScreen();
  SetCell(title, 10, 5, 0xDB, 0x1E);  // full block, yellow on blue
  SetCell(title, 11, 5, ' ', 0x46);   // space, brown on red
  SetCell(title, 79, 24, 'A', 0x9F);  // blinking white A; the background is blue
  ScreenImage notice = BlankScreen();
  SetCell(notice, 0, 0, 0xDB, 0x0D);  // light magenta block
  // Each member is a raw 4000-byte screen image. INSTALL.BIN is drawn when no --member is given.
  const std::vector<Member> members{{"INSTALL.BIN", Bytes(title.begin(), title.end())},
                                    {"INSTALL.MSG", Bytes(notice.begin(), notice.end())}};
  WriteFileBytes(Path("INSTALL"), BuildInstaller(Bytes(100, 0), members));

  // The default member, INSTALL.BIN, is the one drawn here, as the title cells in the picture
  // show.
  ASSERT_EQ(Tailpack("preview INSTALL -o title.png").exit_code, 0);
  const Picture picture = DecodePng(Path("title.png"));
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(CellColours(picture, 10, 5), (std::vector<Rgb>{kVgaPalette[14]}));
  EXPECT_EQ(CellColours(picture, 11, 5), (std::vector<Rgb>{kVgaPalette[4]}));
  EXPECT_EQ(CellColours(picture, 79, 24), (std::vector<Rgb>{kVgaPalette[1], kVgaPalette[15]}))
      << "the glyph's pixels in white on the blue background";
  // The title's untouched first cell is a grey space on black, so it shows only palette entry 0.
  EXPECT_EQ(CellColours(picture, 0, 0), (std::vector<Rgb>{kVgaPalette[0]}));

  ASSERT_EQ(Tailpack("preview INSTALL --member INSTALL.MSG -o notice.png").exit_code, 0);
  // Attribute 0x0D is foreground 13 on background 0; a full block shows the foreground alone.
  EXPECT_EQ(CellColours(DecodePng(Path("notice.png")), 0, 0), (std::vector<Rgb>{kVgaPalette[13]}));
}

TEST_F(PreviewTest, GlyphsComeFromTheConsoleFontByTheirUnicodeCharacter) {
  // Each glyph is 16 bytes, one per pixel row, with one bit per pixel column. That is why the full
  // block is sixteen 0xFF bytes.
  const CellFont font = LoadCellFont(DefaultConsoleFonts());
  const Glyph full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(font.glyphs[0xDB], full) << "full block";
  EXPECT_EQ(font.glyphs[' '], Glyph{});
  EXPECT_EQ(font.glyphs[0], Glyph{}) << "byte 0 draws nothing";
  // The upper half block: full rows at the top, empty ones at the bottom.
  EXPECT_EQ(font.glyphs[0xDF].front(), 0xFF);
  EXPECT_EQ(font.glyphs[0xDF].back(), 0x00);
  // Every other byte has a glyph of its own, none drawn as the box of a missing one.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == ' ' || byte == 0xFF) continue;  // 0xFF is the no-break space
    EXPECT_NE(font.glyphs[std::size_t(byte)], Glyph{}) << "byte " << byte;
  }
  EXPECT_NE(font.glyphs[0x10], font.glyphs[0x11]) << "the two pointers differ";
}

TEST_F(PreviewTest, MarkupTextAndScreenImagesAreShownInTheTerminal) {
  // The markup {yellow,blue} sets the colours for the text after it. The next three bytes are the
  // UTF-8 form of U+2554, the double-line top-left corner.
  WriteFileBytes(Path("screen.txt"),
                 Bytes{'{', 'y', 'e', 'l', 'l', 'o', 'w', ',', 'b', 'l', 'u', 'e', '}', 0xE2, 0x95, 0x94, 'A', '\n'});
  const ProgramRun run = Tailpack("preview --terminal screen.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The output resets attributes, then sets a 24-bit foreground (255,255,85) and background
  // (0,0,170), then writes the corner as UTF-8 and the A. No escape comes before the following
  // space, so that cell keeps the same colours.
  const std::string start =
      "\x1b[0m\x1b[38;2;255;255;85m\x1b[48;2;0;0;170m\xE2\x95\x94"
      "A ";
  EXPECT_EQ(run.output.substr(0, start.size()), start);
  // One newline ends each of the 25 rows.
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 25);

  ASSERT_EQ(Tailpack("screen screen.txt -o screen.bin").exit_code, 0);
  // The text and its converted 4000-byte image must give byte-for-byte the same terminal output;
  // -t is the short form of --terminal.
  EXPECT_EQ(Tailpack("preview -t screen.bin").output, run.output);
}

TEST_F(PreviewTest, RefusesWhatIsNoScreen) {
  // A single tab byte is neither an installer nor a screen image, so the preview exits with code
  // 1.
  WriteFileBytes(Path("odd"), Bytes{'\t'});
  const ProgramRun run = Tailpack("preview odd -o x.png");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("neither an installer nor a 4000-byte screen image"), std::string::npos) << run.output;
  // Without -o or -t the preview has nowhere to draw, and its message asks for -o.
  EXPECT_NE(Tailpack("preview odd").output.find("give -o FILE.png"), std::string::npos);
  WriteFileBytes(Path("font.psf"), Bytes{0x36, 0x04, 0x00, 0x08});
  // 4000 spaces make a valid screen image, so the refusal below comes only from the font file.
  WriteFileBytes(Path("screen.bin"), Bytes(4000, 0x20));
  EXPECT_NE(Tailpack("preview screen.bin --font font.psf -o x.png").output.find("8x16 are needed"), std::string::npos);
}

// A manifest's screens are the installer's own, drawn over its title screen: a blue title
// screen of yellow text, a notice, a product with a start command and one with a help
// program and none.
class ManifestPreviewTest : public PreviewTest {
 protected:
  // Each product's files folder gets one file, and the title and notice are markup screens.
  void SetUp() override {
    PreviewTest::SetUp();
    Write("title.txt", "{yellow,blue}TITLE ROW ONE\n");
    Write("notice.txt", "{white,red}Read this first.\n");
    Write("space/SPACE.EXE", "game");
    Write("ledger/HELPME.EXE", "help");
  }
  // Product 1 has a directory and a run command; product 2 has neither. Its screens show the
  // directory \LEDGER, named after its base.
  Manifest WriteManifest(bool notice) const {
    // No output and no stubs: the screens need neither.
    Write("game.toml", std::string("target = \"dos\"\ntitle_screen = \"title.txt\"\n") +
                           (notice ? "notice_screen = \"notice.txt\"\n" : "") +
                           "[[product]]\nbase = \"SPACE\"\ntitle = \"Space Game\"\ndirectory = 'GAMES\\SPACE'\n"
                           "run = \"SPACE\"\nrequired_space = \"2000M\"\nfiles = \"space\"\n"
                           "[[product]]\nbase = \"LEDGER\"\ntitle = \"Ledger\"\nfiles = \"ledger\"\n");
    ManifestOverrides overrides;
    overrides.screens_only = true;
    return ReadManifest(Path("game.toml"), overrides);
  }
};

// Row 1 to 25, without the blanks at its end.
std::string RowText(const ScreenImage& screen, int row) {
  // An all-blank row gives "": find_last_not_of returns npos, and npos + 1 wraps to 0.
  std::string text;
  for (int column = 0; column < kScreenColumns; ++column)
    text += static_cast<char>(screen[2 * std::size_t((row - 1) * kScreenColumns + column)]);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::uint8_t AttributeAt(const ScreenImage& screen, int column, int row) {
  // Both column and row count from 1. Column 6, row 19 reads byte 2 * (18 * 80 + 5) + 1 = 2891.
  return screen[2 * std::size_t((row - 1) * kScreenColumns + column - 1) + 1];
}

std::vector<std::string> Names(const std::vector<CapturedScreen>& screens) {
  std::vector<std::string> names;
  for (const CapturedScreen& screen : screens) names.push_back(screen.name);
  return names;
}

TEST_F(ManifestPreviewTest, ScreensAreTheInstallersOwnOverTheTitleScreen) {
  // InstallerScreens captures the screens the installer shows, in order, for a run that chooses
  // the given product number.
  const std::vector<CapturedScreen> screens = InstallerScreens(WriteManifest(true), 1);
  // The notice comes first only when the manifest names one. Index 1 is the menu, 2 the
  // destination and 3 the success screen, which the rows table below uses.
  ASSERT_EQ(Names(screens), (std::vector<std::string>{"notice", "menu", "destination", "success"}));
  // The notice is its markup alone, not drawn over the title screen.
  EXPECT_EQ(screens[0].cells, ConvertScreenText("{white,red}Read this first.\n"));

  const struct {
    std::size_t screen;
    int row;
    const char* text;
  } rows[] = {{1, 1, "TITLE ROW ONE"},
              {1, 15, "     ->1.  Space Game"},
              {1, 16, "       2.  Ledger"},
              {1, 17, "       3.  EXIT"},
              {1, 18, ""},
              {1, 19, "     Which program do you want to install?"},
              {2, 15, "             Drive to install to:      C:"},
              {2, 17, "         Directory to install to:      \\GAMES\\SPACE"},
              {2, 23, "       Press ESC to abort installation."},
              {3, 15, " Space Game is now installed.  To run it,  exit to DOS"},
              {3, 18, " C:"},
              {3, 19, " CD \\GAMES\\SPACE"},
              {3, 20, " SPACE"},
              {3, 22, " Press any key to continue..."}};
  for (const auto& row : rows)
    EXPECT_EQ(RowText(screens[row.screen].cells, row.row), row.text) << screens[row.screen].name << ", row " << row.row;
  EXPECT_EQ(AttributeAt(screens[1].cells, 6, 19), 0x0E) << "the menu's question, yellow on black";
  // The title markup's colours fill its whole screen. Outside the question's text, row 19 still
  // carries the title's yellow on blue.
  EXPECT_EQ(AttributeAt(screens[1].cells, 60, 19), 0x1E) << "the title screen around it";
  EXPECT_EQ(AttributeAt(screens[2].cells, 41, 17), 0x1F) << "the directory field, white on blue";
}

TEST_F(ManifestPreviewTest, ChosenProductWithHelpProgramAndNoNotice) {
  const std::vector<CapturedScreen> screens = InstallerScreens(WriteManifest(false), 2);
  ASSERT_EQ(Names(screens), (std::vector<std::string>{"menu", "destination", "success"}));
  // The arrow marks the chosen entry.
  EXPECT_EQ(RowText(screens[0].cells, 16), "     ->2.  Ledger");
  EXPECT_EQ(RowText(screens[1].cells, 17), "         Directory to install to:      \\LEDGER");
  const ScreenImage& success = screens[2].cells;
  // Product 1's success screen lists the DOS commands to start it. Product 2 has no run command,
  // and its screen gives the drive and directory and asks about its instructions instead.
  EXPECT_EQ(RowText(success, 15), " Ledger is now installed on drive C:, in");
  EXPECT_EQ(RowText(success, 16), " directory \\LEDGER.");
  EXPECT_EQ(RowText(success, 18), " Do you want to read the instructions for Ledger?");
}

// "$" offers no directory, which the installer refuses on a hard disk: the preview names
// the screen where the run turned off.
TEST_F(ManifestPreviewTest, RunThatTurnsOffIsReportedWithItsScreen) {
  Write("dollar.toml", "title_screen = \"title.txt\"\n[[product]]\nbase = \"SPACE\"\ntitle = \"Space Game\"\n"
                       "directory = \"$\"\nfiles = \"space\"\n");
  const ProgramRun run = Tailpack("preview dollar.toml -t");
  // A run the installer turns away from still prints the screen it stopped on, with exit code 1.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("dollar.toml: the installer took another way than to install product 1 (SPACE) with "
                            "every offer taken; it stopped at this screen:"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("To install this onto your hard disk, you need to specify a"), std::string::npos)
      << run.output;
}

TEST_F(ManifestPreviewTest, CommandWritesAPictureForEachScreenOrShowsOne) {
  // Only the written game.toml is needed here, so the returned manifest is dropped.
  WriteManifest(true);
  // With a manifest, -o writes one picture per screen, named from shot.png as shot-<screen>.png.
  const ProgramRun run = Tailpack("preview game.toml -o shot.png");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* name : {"notice", "menu", "destination", "success"}) {
    const Picture picture = DecodePng(Path(std::string("shot-") + name + ".png"));
    EXPECT_EQ(picture.width, 640) << name;
    EXPECT_EQ(picture.height, 400) << name;
  }
  // Cell 0, 24 of the menu lies outside the installer's text, so it shows the title screen's blue.
  EXPECT_EQ(CellColours(DecodePng(Path("shot-menu.png")), 0, 24), (std::vector<Rgb>{kVgaPalette[1]}))
      << "the title screen's blue";

  const ProgramRun menu = Tailpack("preview game.toml --screen menu --product 2 --terminal");
  ASSERT_EQ(menu.exit_code, 0) << menu.output;
  EXPECT_NE(menu.output.find("->2.  Ledger"), std::string::npos) << menu.output;
  // --screen keeps one screen, so only 25 row ends appear.
  EXPECT_EQ(std::count(menu.output.begin(), menu.output.end(), '\n'), 25) << "one screen";
  // There are only two products; 3 is the menu's EXIT entry, and choosing it is refused with code
  // 1.
  EXPECT_EQ(Tailpack("preview game.toml --product 3 -t").exit_code, 1);
  // --member applies only to installers. With a manifest it fails with code 2, the code that also
  // marks bad option values in the product refusals, rather than 1.
  EXPECT_EQ(Tailpack("preview game.toml --member INSTALL.MSG -t").exit_code, 2);
}

}  // namespace
}  // namespace tailpack
