/*
 * Checks the conversion of UTF-8 screen text into a text-mode screen image made of one character
 * byte and one attribute byte per cell. Characters become code page 437 bytes, and
 * "{foreground,background}" markup sets the attribute of what follows. Colours carry from line to
 * line, and short lines and missing rows are padded with blanks in the current colours. Bad input
 * raises ScreenTextError with the line and column of the fault. The tests read cells through
 * CharAt and AttributeAt, which take 1-based columns and rows.
 */
#include "tailpack/screen_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tailpack {
namespace {

// Cells run row by row, each taking two bytes, character first. With 80 columns, column 80 of row
// 25 is at 2 * (24 * 80 + 79) = 3998.
std::uint8_t CharAt(const ScreenImage& image, int column, int row) {
  return image[2 * ((row - 1) * kScreenColumns + column - 1)];
}

std::uint8_t AttributeAt(const ScreenImage& image, int column, int row) {
  return image[2 * ((row - 1) * kScreenColumns + column - 1) + 1];
}

struct CharacterCase {
  const char* text;
  std::uint8_t byte;
};

// gtest looks this up for the parameter, so a failure shows the text tested rather than raw bytes.
void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.text; }

class ScreenCharacter : public testing::TestWithParam<CharacterCase> {};

// Column 2 must stay blank, which shows that a multibyte UTF-8 character fills one cell only.
TEST_P(ScreenCharacter, BecomesItsCodePage437Byte) {
  const ScreenImage image = ConvertScreenText(GetParam().text);
  EXPECT_EQ(CharAt(image, 1, 1), GetParam().byte) << GetParam().text;
  EXPECT_EQ(CharAt(image, 2, 1), ' ') << "one column per character";
}

INSTANTIATE_TEST_SUITE_P(ScreenText, ScreenCharacter,
                         testing::Values(CharacterCase{"A", 0x41}, CharacterCase{"~", 0x7E},
                                         CharacterCase{"☺", 0x01}, CharacterCase{"▼", 0x1F},
                                         CharacterCase{"⌂", 0x7F}, CharacterCase{"Ç", 0x80},
                                         CharacterCase{"é", 0x82}, CharacterCase{"ƒ", 0x9F},
                                         CharacterCase{"»", 0xAF}, CharacterCase{"░", 0xB0},
                                         CharacterCase{"│", 0xB3}, CharacterCase{"┐", 0xBF},
                                         CharacterCase{"└", 0xC0}, CharacterCase{"╔", 0xC9},
                                         CharacterCase{"═", 0xCD}, CharacterCase{"╬", 0xCE},
                                         CharacterCase{"█", 0xDB}, CharacterCase{"▀", 0xDF},
                                         CharacterCase{"α", 0xE0}, CharacterCase{"ß", 0xE1},
                                         CharacterCase{"β", 0xE1}, CharacterCase{"µ", 0xE6},
                                         CharacterCase{"∙", 0xF9}, CharacterCase{"·", 0xFA},
                                         CharacterCase{"■", 0xFE}, CharacterCase{"\u00A0", 0xFF}));

struct ColourCase {
  const char* text;  // its last character is the one looked at
  std::uint8_t attribute;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.text; }

class ScreenColour : public testing::TestWithParam<ColourCase> {};

// The texts hold no displayed blanks, since blanks inside braces are markup. So the last non-blank
// cell of row 1 is the "x" whose attribute is checked.
TEST_P(ScreenColour, SetsTheAttributeOfWhatFollows) {
  const std::string text = GetParam().text;
  const ScreenImage image = ConvertScreenText(text);
  int column = 1;
  while (CharAt(image, column + 1, 1) != ' ') ++column;
  EXPECT_EQ(CharAt(image, column, 1), 'x');
  EXPECT_EQ(AttributeAt(image, column, 1), GetParam().attribute) << text;
}

// Attribute = background * 16 + foreground: "{14,1}" gives 1 * 16 + 14 = 0x1E. Names are matched
// without regard to case or surrounding blanks, "{,3}" changes only the background, and "{}" goes
// back to 0x07.
INSTANTIATE_TEST_SUITE_P(ScreenText, ScreenColour,
                         testing::Values(ColourCase{"x", 0x07}, ColourCase{"{14}x", 0x0E},
                                         ColourCase{"{14,1}x", 0x1E}, ColourCase{"{ yellow , blue }x", 0x1E},
                                         ColourCase{"{WHITE,Red}x", 0x4F}, ColourCase{"{lightgrey}x", 0x07},
                                         ColourCase{"{darkgray,lightgray}x", 0x78},
                                         ColourCase{"{15,12}x", 0xCF}, ColourCase{"{14,1}{11}x", 0x1B},
                                         ColourCase{"{14,1}{,3}x", 0x3E}, ColourCase{"{14,1}{}x", 0x07},
                                         ColourCase{"{0,0}x", 0x00}));

TEST(ScreenText, ColoursCarryOverAndFillTheRestOfTheRow) {
  const ScreenImage image = ConvertScreenText("{15,1}ab\ncd{}\n{12}");
  EXPECT_EQ(AttributeAt(image, 1, 1), 0x1F);
  EXPECT_EQ(AttributeAt(image, 80, 1), 0x1F);
  EXPECT_EQ(AttributeAt(image, 1, 2), 0x1F) << "colours carry over to the next line";
  EXPECT_EQ(AttributeAt(image, 3, 2), 0x07) << "a change at the end of a line colours its padding";
  EXPECT_EQ(CharAt(image, 3, 2), ' ');
  // After "{}" resets to 0x07, the last line's "{12}" changes only the foreground, giving 0x0C for
  // every padded row.
  EXPECT_EQ(AttributeAt(image, 80, 25), 0x0C) << "missing rows take the colours at the end of the text";
  EXPECT_EQ(CharAt(image, 80, 25), ' ');
}

TEST(ScreenText, EmptyTextIsABlankScreen) {
  const ScreenImage image = ConvertScreenText("");
  for (std::size_t i = 0; i < image.size(); i += 2) {
    ASSERT_EQ(image[i], ' ');
    ASSERT_EQ(image[i + 1], kDefaultAttribute);
  }
}

TEST(ScreenText, BracesAndLineEnds) {
  // The three leading bytes take no cell, "{{" shows one brace and a lone "}" shows itself.
  const ScreenImage image = ConvertScreenText("\xEF\xBB\xBF{{a}\r\nb\n");
  EXPECT_EQ(CharAt(image, 1, 1), '{');
  EXPECT_EQ(CharAt(image, 2, 1), 'a');
  EXPECT_EQ(CharAt(image, 3, 1), '}');
  EXPECT_EQ(CharAt(image, 4, 1), ' ') << "the CR is no character";
  EXPECT_EQ(CharAt(image, 1, 2), 'b');
}

TEST(ScreenText, FullScreenFits) {
  std::string text;
  // 79 dashes and one box character fill exactly 80 columns on each of 25 rows. The newline after
  // row 25 does not open a 26th line, unlike the "x" in the 26_lines case.
  for (int row = 1; row <= 25; ++row) text += std::string(79, '-') + "{14}│\n";
  const ScreenImage image = ConvertScreenText(text);
  EXPECT_EQ(CharAt(image, 80, 25), 0xB3);
  EXPECT_EQ(AttributeAt(image, 80, 25), 0x0E);
}

struct TextError {
  const char* what;
  std::string text;
  const char* message;
};

void PrintTo(const TextError& c, std::ostream* os) { *os << c.what; }

class ScreenTextRefusal : public testing::TestWithParam<TextError> {};

// Only a substring of the message is checked, so cases can pin the column alone or the fault
// alone.
TEST_P(ScreenTextRefusal, NamesLineColumnAndFault) {
  try {
    ConvertScreenText(GetParam().text);
    FAIL() << "accepted";
  } catch (const ScreenTextError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    ScreenText, ScreenTextRefusal,
    testing::Values(
        TextError{"26_lines", Lines(25) + "x", "line 26, column 1: the text has more than 25 lines"},
        TextError{"81_columns", "\n{14}" + std::string(81, '=') + "\n", "line 2, column 81: the line is longer than 80"},
        TextError{"snowman", "ab☃", "line 1, column 3: character U+2603 \"☃\" is not in code page 437"},
        TextError{"tab", "a\tb", "column 2: control character U+0009"},
        TextError{"broken_utf8", "a\xC3(", "column 2: the text is not valid UTF-8"},
        TextError{"overlong_utf8", "\xE0\x80\xAF", "column 1: the text is not valid UTF-8"},
        TextError{"unknown_colour", "{pink}", "unknown colour \"pink\""},
        TextError{"colour_16", "{7,16}", "colour 16 is outside 0 to 15"},
        TextError{"three_colours", "{1,2,3}", "more than two colours"},
        TextError{"unclosed_brace", "ab{14", "column 3: \"{\" without a closing \"}\""}),
    [](const testing::TestParamInfo<TextError>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tailpack
