/*
 * Loads a gzip-compressed PSF console font and answers whether a given pixel of a character's
 * glyph is set. The constructor reads either header form and copies the glyph bitmaps. It then
 * maps characters to glyph indices from the font's Unicode table or, when there is none, maps
 * glyph n to character n. Pixel looks the character up, falls back to drawn block shapes, and then
 * falls back to the question mark's glyph.
 */
#include "console_font.h"

#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace process_test {
namespace {

std::vector<uint8_t> ReadCompressed(const std::filesystem::path& file) {
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(file.c_str(), "rb"), gzclose);
  if (!in) throw std::runtime_error("cannot read the console font " + file.string());
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  int got;
  while ((got = gzread(in.get(), buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  if (got < 0) throw std::runtime_error("damaged console font " + file.string());
  return bytes;
}

// The bytes are little-endian, and at() throws when the four bytes run past the end.
uint32_t Little32(const std::vector<uint8_t>& bytes, std::size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

// Blocks and shades by their shapes, for fonts without them.
bool BlockPixel(char32_t character, int x, int y, int width, int height, bool* known) {
  *known = true;
  switch (character) {
    case U'\u2580':
      return y < height / 2;  // upper half
    case U'\u2584':
      return y >= height / 2;  // lower half
    case U'\u2588':
      return true;  // full block
    case U'\u258C':
      return x < width / 2;  // left half
    case U'\u2590':
      return x >= width / 2;  // right half
    case U'\u2591':
      // The light shade sets one pixel in four on each row, shifted by two columns on odd rows.
      // The dark shade is its complement and the medium shade a checkerboard.
      return (y % 2 == 0 && x % 4 == 0) || (y % 2 == 1 && x % 4 == 2);  // light shade
    case U'\u2592':
      return (x + y) % 2 == 0;  // medium shade
    case U'\u2593':
      return !((y % 2 == 0 && x % 4 == 0) || (y % 2 == 1 && x % 4 == 2));  // dark shade
    default:
      *known = false;
      return false;
  }
}

}  // namespace

ConsoleFont::ConsoleFont(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = ReadCompressed(file);
  std::size_t count = 0;
  std::size_t table = 0;
  bool has_table = false;
  bool psf2 = false;
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    const uint8_t mode = bytes[2];
    width_ = 8;
    height_ = bytes[3];
    count = mode & 1 ? 512 : 256;
    has_table = (mode & 6) != 0;
    // The table follows the bitmaps: 256 glyphs of height 16 put it at 4 + 256 * 16 = 4100.
    table = 4 + count * height_;
    if (bytes.size() < table) throw std::runtime_error(file.string() + " is cut short");
    glyphs_.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(table));
  } else if (bytes.size() >= 32 && Little32(bytes, 0) == 0x864AB572) {
    psf2 = true;
    const uint32_t header = Little32(bytes, 8);
    has_table = Little32(bytes, 12) & 1;
    count = Little32(bytes, 16);
    const uint32_t glyph_size = Little32(bytes, 20);
    height_ = static_cast<int>(Little32(bytes, 24));
    width_ = static_cast<int>(Little32(bytes, 28));
    table = header + count * glyph_size;
    if (bytes.size() < table) throw std::runtime_error(file.string() + " is cut short");
    glyphs_.assign(bytes.begin() + header, bytes.begin() + static_cast<std::ptrdiff_t>(table));
  } else {
    throw std::runtime_error(file.string() + " is no PSF console font");
  }
  // Rows are whole bytes: width 8 needs 1 byte and width 9 needs 2.
  bytes_per_row_ = (width_ + 7) / 8;
  if (!has_table) {
    for (std::size_t glyph = 0; glyph < count; ++glyph) glyph_of_[static_cast<char32_t>(glyph)] = glyph;
    return;
  }

  // Each glyph's characters, up to its terminator; sequences of combining
  // characters after the sequence mark are skipped.
  std::size_t at = table;
  for (std::size_t glyph = 0; glyph < count && at < bytes.size(); ++glyph) {
    bool in_sequence = false;
    while (at < bytes.size()) {
      if (psf2) {
        const uint8_t lead = bytes[at];
        if (lead == 0xFF) {
          ++at;
          break;
        }
        if (lead == 0xFE) {
          in_sequence = true;
          ++at;
          continue;
        }
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The lead byte keeps only its own bits, masked by the number of continuation bytes. For
        // the bytes C3 A9, extra is 1, C3 & 1F gives 3, and 3 << 6 | 29 gives E9.
        char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
        for (++at; extra > 0 && at < bytes.size(); --extra) character = character << 6 | (bytes[at++] & 0x3F);
        // emplace keeps the first glyph listed for a character, and characters after a sequence
        // mark map to nothing.
        if (!in_sequence) glyph_of_.emplace(character, glyph);
      } else {
        // at() throws when the table ends on a lone byte.
        const uint16_t unit = static_cast<uint16_t>(bytes[at] | bytes.at(at + 1) << 8);
        at += 2;
        if (unit == 0xFFFF) break;
        if (unit == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) glyph_of_.emplace(unit, glyph);
      }
    }
  }
}

const uint8_t* ConsoleFont::Glyph(char32_t character) const {
  const auto found = glyph_of_.find(character);
  if (found == glyph_of_.end()) return nullptr;
  // Each glyph takes height * bytes_per_row bytes, stored in index order.
  return glyphs_.data() + found->second * static_cast<std::size_t>(height_ * bytes_per_row_);
}

bool ConsoleFont::Pixel(char32_t character, int x, int y) const {
  const uint8_t* glyph = Glyph(character);
  if (!glyph) {
    bool known;
    const bool set = BlockPixel(character, x, y, width_, height_, &known);
    if (known) return set;
    glyph = Glyph(U'?');
    if (!glyph) return false;
  }
  // The leftmost pixel is the high bit. For x = 10, this reads byte 1 of row y with mask 0x80 >> 2
  // = 0x20.
  return glyph[y * bytes_per_row_ + x / 8] & (0x80 >> (x % 8));
}

}  // namespace process_test
