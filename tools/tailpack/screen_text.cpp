/*
 * Converts marked-up UTF-8 text into a screen image line by line: ConvertScreenText splits the
 * text into rows, ConvertLine writes each row's cells, and brace markup goes through ApplyMarkup
 * and ParseColour to change the current attribute. The attribute is carried from one line to the
 * next, and a Position travels along so that every failure throws a ScreenTextError naming a line
 * and a column.
 */
#include "tailpack/screen_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "tailpack/cp437.h"

namespace tailpack {
namespace {

constexpr std::array<std::string_view, 16> kColourNames{
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",
    "brown",    "lightgray", "darkgray",   "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow", "white"};

// Where the conversion stands, for error messages.
struct Position {
  int line = 1;
  int column = 1;  // screen column of the next character, counted from 1
};

[[noreturn]] void Fail(const Position& at, const std::string& what) {
  throw ScreenTextError("line " + std::to_string(at.line) + ", column " + std::to_string(at.column) +
                        ": " + what);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A colour number or name; nothing for an empty text, which leaves the colour as it is.
std::optional<std::uint8_t> ParseColour(std::string_view text, const Position& at) {
  text = Trimmed(text);
  // An empty side of the comma, as in {,BG}, leaves that half of the attribute as it was.
  if (text.empty()) return std::nullopt;
  unsigned number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc() && end == text.data() + text.size()) {
    if (number > 15) Fail(at, "colour " + std::string(text) + " is outside 0 to 15");
    return static_cast<std::uint8_t>(number);
  }
  std::string name(text);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // Only the first "grey" becomes "gray", which is enough for "LightGrey" to match "lightgray".
  if (auto grey = name.find("grey"); grey != std::string::npos) name.replace(grey, 4, "gray");
  for (std::size_t i = 0; i < kColourNames.size(); ++i)
    if (kColourNames[i] == name) return static_cast<std::uint8_t>(i);
  Fail(at, "unknown colour \"" + std::string(text) + "\"");
}

// Applies the markup between the braces to the attribute.
std::uint8_t ApplyMarkup(std::string_view markup, std::uint8_t attribute, const Position& at) {
  // Both {} and { } reset to light grey on black, whatever was set before.
  if (Trimmed(markup).empty()) return kDefaultAttribute;
  const std::size_t comma = markup.find(',');
  const std::string_view foreground = markup.substr(0, comma);
  // Each colour replaces only its own nibble: starting from 0x07, {12,1} gives 0x0C and then 0x1C,
  // and a background of 8 or more reaches bit 7.
  if (auto colour = ParseColour(foreground, at)) attribute = (attribute & 0xF0) | *colour;
  if (comma != std::string_view::npos) {
    const std::string_view background = markup.substr(comma + 1);
    if (background.find(',') != std::string_view::npos) Fail(at, "markup \"{" + std::string(markup) + "}\" has more than two colours");
    if (auto colour = ParseColour(background, at)) attribute = (attribute & 0x0F) | *colour << 4;
  }
  return attribute;
}

// Writes one line of text into its screen row; returns the attribute in effect at its end.
std::uint8_t ConvertLine(std::string_view line, std::uint8_t attribute, Position at, std::uint8_t* row) {
  std::size_t index = 0;
  while (index < line.size()) {
    // A doubled brace skips the first brace and lets the second through as an ordinary character;
    // a lone "}" is never special.
    if (line[index] == '{' && index + 1 < line.size() && line[index + 1] == '{') {
      ++index;  // the second brace is written as the character
    } else if (line[index] == '{') {
      const std::size_t close = line.find('}', index);
      if (close == std::string_view::npos) Fail(at, "\"{\" without a closing \"}\" (write \"{{\" for a brace)");
      // Markup takes up no column, so in "{red}AB" the A lands in column 1.
      attribute = ApplyMarkup(line.substr(index + 1, close - index - 1), attribute, at);
      index = close + 1;
      continue;
    }
    std::uint8_t byte = 0;
    try {
      byte = NextCp437Byte(line, index);
    } catch (const Cp437Error& error) {
      Fail(at, error.what());
    }
    // The width is checked only when a character is about to be written, so markup after column 80
    // is still accepted, and the error names column 81.
    if (at.column > kScreenColumns) Fail(at, "the line is longer than 80 columns");
    row[2 * (at.column - 1)] = byte;
    row[2 * (at.column - 1) + 1] = attribute;
    ++at.column;
  }
  // The rest of the row is filled with spaces in the attribute in effect at the line's end, so
  // "{,blue}AB" paints the whole row blue.
  for (int column = at.column; column <= kScreenColumns; ++column) {
    row[2 * (column - 1)] = ' ';
    row[2 * (column - 1) + 1] = attribute;
  }
  return attribute;
}

}  // namespace

ScreenImage ConvertScreenText(std::string_view utf8) {
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);  // byte order mark
  ScreenImage image{};
  std::uint8_t attribute = kDefaultAttribute;
  int row = 0;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // A final newline leaves nothing behind, so "A\n" is one line, not two.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A 26th line fails even when it is empty, such as a blank line after the 25th.
    if (row == kScreenRows) Fail({row + 1, 1}, "the text has more than 25 lines");
    attribute = ConvertLine(line, attribute, {row + 1, 1}, &image[2 * kScreenColumns * row]);
    ++row;
  }
  // Missing rows take the attribute in effect at the end of the text; an empty text gives 25 rows
  // of spaces in attribute 7.
  for (; row < kScreenRows; ++row) ConvertLine("", attribute, {row + 1, 1}, &image[2 * kScreenColumns * row]);
  return image;
}

}  // namespace tailpack
