/*
 * Turns toml++ source regions and raw TOML text into positions for messages. UnknownKeys compares
 * each key of a table with the allowed list by EditDistance to suggest the nearest one.
 * PlaceInString and QuotedTextAround map a byte offset or a column back onto the characters of a
 * quoted value, counting columns in UTF-8 characters.
 */
#include "tailpack/toml_source.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace tailpack {
namespace {

std::string Join(std::span<const std::string_view> words) {
  std::string text;
  // Words are separated by ", " with nothing before the first, so {"a", "b"} gives "a, b".
  for (std::string_view word : words) text += (text.empty() ? "" : ", ") + std::string(word);
  return text;
}

}  // namespace

SourcePosition PositionOf(const toml::source_region& region) {
  return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Only one row of the table is kept: row[j] holds the distance from the first i characters of a
  // to the first j of b, and diagonal keeps the previous row's value at j - 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The three costs are deletion, insertion and replacement; a swap costs two, so "nmae" is
      // two edits from "name".
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::pair<SourcePosition, std::string>> UnknownKeys(const toml::table& table,
                                                                std::span<const std::string_view> allowed,
                                                                const std::string& where) {
  std::vector<std::pair<SourcePosition, std::string>> unknown;
  for (auto&& [key, node] : table) {
    if (std::find(allowed.begin(), allowed.end(), key.str()) != allowed.end()) continue;
    std::string message = "unknown key \"" + std::string(key.str()) + "\"" + where;
    // Ties go to the first allowed key at the least distance.
    const auto near = std::min_element(allowed.begin(), allowed.end(), [&](std::string_view a, std::string_view b) {
      return EditDistance(key.str(), a) < EditDistance(key.str(), b);
    });
    if (EditDistance(key.str(), *near) <= 2)
      message += "; did you mean \"" + std::string(*near) + "\"?";
    else
      message += "; the keys are " + Join(allowed);
    unknown.emplace_back(PositionOf(key.source()), message);
  }
  return unknown;
}

SourcePosition PlaceInString(std::string_view source, SourcePosition value_at, std::size_t offset) {
  std::size_t i = 0;
  // Skips to the start of value_at's line; when that line does not exist, i ends at npos and the
  // checks against source.size() stop everything after it.
  for (int line = 1; line < value_at.line && i != std::string_view::npos; ++line) {
    i = source.find('\n', i);
    if (i != std::string_view::npos) ++i;
  }
  SourcePosition at{value_at.line, 1};
  const auto advance = [&](std::size_t bytes) {  // over source bytes, counting lines and characters
    for (; bytes > 0 && i < source.size(); --bytes, ++i) {
      const auto byte = static_cast<unsigned char>(source[i]);
      if (byte == '\n') at = {at.line + 1, 1};
      else if (i + 1 == source.size() || (source[i + 1] & 0xC0) != 0x80) ++at.column;  // a character ends
    }
  };
  while (i < source.size() && at.column < value_at.column) advance(1);
  const std::string_view rest = source.substr(std::min(i, source.size()));
  const bool literal = rest.starts_with('\'');
  const bool multi_line = rest.starts_with("\"\"\"") || rest.starts_with("'''");
  if (!literal && !rest.starts_with('"')) return value_at;
  // Steps past the opening quote or quotes; a newline right after a multi-line opener is not part
  // of the value, so it is skipped without being counted.
  advance(multi_line ? 3 : 1);
  if (multi_line && source.substr(i).starts_with("\r\n")) advance(2);
  else if (multi_line && source.substr(i).starts_with("\n")) advance(1);
  std::size_t decoded = 0;  // bytes of the value's text passed so far
  while (i < source.size()) {
    // Example: in name = "a\tb" with the quote at column 8 and offset 2, "a" counts one byte, "\t"
    // one more over two source characters, and the result is column 12, the b.
    if (decoded >= offset) return at;
    const char c = source[i];
    if (c == '\\' && !literal && i + 1 < source.size()) {
      const char kind = source[i + 1];
      if (kind == 'u' || kind == 'U' || kind == 'x') {
        const std::size_t digits = kind == 'u' ? 4 : kind == 'U' ? 8 : 2;
        std::uint32_t code_point = 0;
        std::from_chars(source.data() + i + 2, source.data() + std::min(source.size(), i + 2 + digits), code_point,
                        16);
        decoded += code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
        advance(2 + digits);
      } else if (kind == ' ' || kind == '\t' || kind == '\r' || kind == '\n') {
        advance(1);  // a line-ending backslash: the white space up to the next text goes
        while (i < source.size() && std::string_view(" \t\r\n").find(source[i]) != std::string_view::npos) advance(1);
      } else {
        ++decoded;
        advance(2);
      }
    } else {
      // A plain character counts its UTF-8 length, read from its lead byte.
      const std::size_t length = (c & 0x80) == 0 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      decoded += length;
      advance(length);
    }
  }
  return value_at;
}

std::optional<std::string_view> QuotedTextAround(std::string_view source, SourcePosition at) {
  std::string_view line = source;
  // Only the line holding at is searched; nullopt when the text has fewer lines.
  for (int number = 1; number < at.line; ++number) {
    const std::size_t end = line.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    line.remove_prefix(end + 1);
  }
  line = line.substr(0, line.find('\n'));
  std::size_t offset = 0;  // the byte where the column starts
  for (int column = 1; column < at.column && offset < line.size(); ++column)
    do ++offset; while (offset < line.size() && (line[offset] & 0xC0) == 0x80);
  const std::size_t open = line.rfind('"', offset);
  const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  // Example: on the line key = "abc" with at on column 9, the b, the quotes at bytes 6 and 10 give
  // "abc".
  return line.substr(open + 1, close - open - 1);
}

}  // namespace tailpack
