// A Linux console font (PSF 1 or 2, gzip-compressed as in /usr/share/consolefonts)
// with its Unicode table: the glyphs of the text screen pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace process_test {

class ConsoleFont {
 public:
  explicit ConsoleFont(const std::filesystem::path& file);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Whether the pixel (x, y) of the character's glyph is set. Block and shade
  // characters the font lacks are drawn from their shapes; other missing
  // characters show as a question mark.
  bool Pixel(char32_t character, int x, int y) const;

 private:
  const uint8_t* Glyph(char32_t character) const;

  int width_ = 0;
  int height_ = 0;
  int bytes_per_row_ = 0;
  std::vector<uint8_t> glyphs_;
  std::map<char32_t, std::size_t> glyph_of_;  // character -> glyph index
};

}  // namespace process_test
