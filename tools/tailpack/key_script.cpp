/*
 * BiosKeys walks a key script one character at a time and keeps its line and column for error
 * messages. Each key it types becomes two bytes: the character and the scan code. Names in braces
 * are looked up in kNamedKeys. A printable character is found in kRows, where its scan code is the
 * row's first code plus its place in the row. A space has a case of its own, since no row holds
 * it. Line ends type nothing, and any other byte is an error.
 */
#include "tailpack/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tailpack {
namespace {

struct NamedKey {
  std::string_view name;
  char character;
  std::uint8_t scan_code;
};

// A character of 0 marks an extended key, which the BIOS reports by its scan code alone.
constexpr std::array<NamedKey, 23> kNamedKeys{{
    {"enter", 13, 0x1C},    {"esc", 27, 0x01},   {"space", ' ', 0x39}, {"tab", 9, 0x0F}, {"backspace", 8, 0x0E},
    {"up", 0, 0x48},        {"down", 0, 0x50},   {"left", 0, 0x4B},    {"right", 0, 0x4D}, {"pgup", 0, 0x49},
    {"pgdn", 0, 0x51},      {"home", 0, 0x47},   {"end", 0, 0x4F},     {"f1", 0, 0x3B},    {"f2", 0, 0x3C},
    {"f3", 0, 0x3D},        {"f4", 0, 0x3E},     {"f5", 0, 0x3F},      {"f6", 0, 0x40},    {"f7", 0, 0x41},
    {"f8", 0, 0x42},        {"f9", 0, 0x43},     {"f10", 0, 0x44},
}};

// The rows of a US keyboard from their first scan code, unshifted and shifted.
constexpr struct {
  // The shifted character shares the plain one's scan code: 'w' is at index 1 of the second row,
  // so it has 0x10 + 1 = 0x11, and so does 'W'.
  std::string_view plain, shifted;
  std::uint8_t first_scan_code;
} kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

// Two bytes per key, character first, in the order BiosKeys appends them.
std::string Key(char character, std::uint8_t scan_code) { return {character, static_cast<char>(scan_code)}; }

[[noreturn]] void Fail(int line, int column, const std::string& what) {
  throw KeyScriptError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
}

}  // namespace

// Column counting: a '\n' sets column 0 so that the loop's increment starts the next line at 1,
// and a '\r' takes one back so that it counts for nothing.
std::string BiosKeys(std::string_view script) {
  std::string keys;
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < script.size(); ++i, ++column) {
    const char c = script[i];
    if (c == '\n') {
      ++line;
      column = 0;
    } else if (c == '\r') {
      --column;
    } else if (c == '{' && i + 1 < script.size() && script[i + 1] == '{') {
      // 0x1A is the scan code that kRows gives '[', the key that carries the brace.
      keys += Key('{', 0x1A);
      ++i;
      ++column;
    } else if (c == '{') {
      // The name runs up to the first "}" and is lower-cased, so {ENTER} and {Enter} both match;
      // an empty "{}" is reported as an unknown key.
      const std::size_t close = script.find('}', i);
      if (close == std::string_view::npos) Fail(line, column, "\"{\" without a closing \"}\" (write \"{{\" for a brace)");
      std::string name(script.substr(i + 1, close - i - 1));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char n) { return std::tolower(n); });
      const auto key = std::find_if(kNamedKeys.begin(), kNamedKeys.end(), [&](const NamedKey& k) { return k.name == name; });
      if (key == kNamedKeys.end())
        Fail(line, column, "unknown key {" + std::string(script.substr(i + 1, close - i - 1)) +
                               "}; the names are Enter Esc Space Tab Backspace Up Down Left Right PgUp PgDn Home "
                               "End F1 to F10");
      keys += Key(key->character, key->scan_code);
      // This moves the column to the "}", and the loop's increment steps past it.
      column += static_cast<int>(close - i);
      i = close;
    } else if (c == ' ') {
      keys += Key(' ', 0x39);
    } else {
      bool found = false;
      // Every row and both cases are searched, but only the first match is taken.
      for (const auto& row : kRows) {
        for (std::string_view keys_of_row : {row.plain, row.shifted}) {
          const std::size_t at = keys_of_row.find(c);
          if (at != std::string_view::npos && !found) {
            keys += Key(c, static_cast<std::uint8_t>(row.first_scan_code + at));
            found = true;
          }
        }
      }
      // A printable character that is on no row is named as it is; a control byte such as a tab,
      // or a byte of 0x80 or above (negative as a signed char), is shown in hex.
      if (!found && c > ' ' && c < 0x7F) Fail(line, column, "\"" + std::string(1, c) + "\" is no key of a US keyboard");
      if (!found) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        Fail(line, column, std::string("byte ") + kDigits[byte >> 4] + kDigits[byte & 15] +
                               "h is no key; the keys are printable ASCII and names in braces such as {Enter}");
      }
    }
  }
  return keys;
}

}  // namespace tailpack
