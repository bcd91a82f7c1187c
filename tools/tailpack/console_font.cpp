/*
 * Builds the cell font for code page 437, one glyph per byte value from 0 to 255, from PSF console
 * fonts. LoadCellFont reads each listed font, compressed or not. ParsePsf turns its glyphs and
 * Unicode table into a character-to-glyph map. Each byte then takes its glyph from the first font
 * that draws its character, then from a listed substitute, and otherwise an empty box. Only fonts
 * with 8x16 glyphs and a Unicode table are accepted.
 */
#include "tailpack/console_font.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "charset/code_page_437.h"
#include "library_io/library_format.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// Characters that the console fonts draw under a neighbouring code point.
constexpr std::pair<char32_t, char32_t> kSubstitutes[] = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
};

struct PsfFont {
  std::vector<Glyph> glyphs;
  // emplace never overwrites, so a character listed under several glyphs keeps the earliest one.
  std::map<char32_t, std::size_t> index;  // the first glyph that shows each character
};

// gzread reads uncompressed files as they are, so both forms load alike.
Bytes ReadMaybeCompressed(const fs::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error(path.string() + ": cannot be read");
  Bytes bytes;
  // Reads in 64 KiB blocks until gzread returns 0 at the end or a negative count on an error.
  std::uint8_t block[65536];
  int count;
  while ((count = gzread(file, block, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + count);
  gzclose(file);
  // The error is checked after the loop, so the file is closed on both paths.
  if (count < 0) throw std::runtime_error(path.string() + ": damaged compressed file");
  return bytes;
}

std::uint32_t Little(const Bytes& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  // Like the library reader's little-endian read, but at an offset in the font data: the byte at
  // the highest offset ends up most significant.
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// Decodes one UTF-8 character of a PSF 2 table at position, moving past it.
std::optional<char32_t> NextUtf8(const Bytes& table, std::size_t& position) {
  const std::uint8_t lead = table[position];
  // The lead byte sets the length. A continuation byte (0x80 to 0xBF) gives 0 and is refused, as
  // is a character that runs past the table.
  const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || position + std::size_t(length) > table.size()) return std::nullopt;
  // 0x7F shifted right by the length keeps the lead byte's payload bits. C3 A9 gives (0xC3 & 0x1F)
  // << 6 | 0x29 = 0xE9.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) value = value << 6 | (table[position + std::size_t(i)] & 0x3F);
  position += std::size_t(length);
  return value;
}

PsfFont ParsePsf(const Bytes& data, const fs::path& path) {
  const auto fail = [&](const std::string& what) { return std::runtime_error(path.string() + ": " + what); };
  std::size_t glyph_count = 0, glyph_size = 0, header = 0, height = 0, width = kGlyphWidth;
  bool has_table = false, psf2 = false;
  // PSF 1 header: the third byte's lowest bit selects 512 glyphs and its next two bits announce a
  // table. Glyphs are 8 pixels wide, so the glyph size is also the height.
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    glyph_count = data[2] & 0x01 ? 512 : 256;
    has_table = (data[2] & 0x06) != 0;
    glyph_size = height = data[3];
    header = 4;
  } else if (data.size() >= 32 && Little(data, 0, 4) == 0x864AB572) {
    psf2 = true;
    header = Little(data, 8, 4);
    has_table = Little(data, 12, 4) & 1;
    glyph_count = Little(data, 16, 4);
    glyph_size = Little(data, 20, 4);
    height = Little(data, 24, 4);
    width = Little(data, 28, 4);
  } else {
    throw fail("not a PSF console font");
  }
  // The glyph size must also equal 16, one byte per 8-pixel row, which the copy below relies on.
  if (width != kGlyphWidth || height != kGlyphHeight || glyph_size != kGlyphHeight)
    throw fail("glyphs of " + std::to_string(width) + "x" + std::to_string(height) + " pixels; 8x16 are needed");
  if (!has_table) throw fail("the font has no Unicode table");
  if (header + glyph_count * glyph_size > data.size()) throw fail("the file ends inside the glyphs");

  PsfFont font;
  for (std::size_t i = 0; i < glyph_count; ++i) {
    Glyph glyph;
    // The glyph size equals kGlyphHeight here, so this copies exactly one glyph.
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(header + i * glyph_size), kGlyphHeight, glyph.begin());
    font.glyphs.push_back(glyph);
  }
  // Per glyph: its characters, then perhaps sequences (which draw combined characters and
  // are skipped), then the terminator.
  std::size_t position = header + glyph_count * glyph_size;
  // If the table ends early, the remaining glyphs simply draw no characters.
  for (std::size_t glyph = 0; glyph < glyph_count && position < data.size(); ++glyph) {
    bool in_sequence = false;
    while (position < data.size()) {
      if (psf2) {
        // In PSF 2, a single 0xFF byte ends a glyph's entry and 0xFE starts a sequence.
        if (data[position] == 0xFF) {
          ++position;
          break;
        }
        if (data[position] == 0xFE) {
          in_sequence = true;
          ++position;
          continue;
        }
        const std::optional<char32_t> character = NextUtf8(data, position);
        if (!character) throw fail("damaged Unicode table");
        // Once a sequence starts, it lasts until the terminator, so every later character of this
        // glyph is skipped.
        if (!in_sequence) font.index.emplace(*character, glyph);
      } else {
        // PSF 1 tables hold 16-bit values, with 0xFFFF ending an entry and 0xFFFE starting a
        // sequence.
        if (position + 2 > data.size()) throw fail("damaged Unicode table");
        const auto value = static_cast<char32_t>(Little(data, position, 2));
        position += 2;
        if (value == 0xFFFF) break;
        if (value == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) font.index.emplace(value, glyph);
      }
    }
  }
  return font;
}

Glyph EmptyBox() {
  // Rows outside 2 to 13 stay blank; this glyph goes to any byte that no font draws.
  Glyph box{};
  box[2] = box[13] = 0x7E;
  for (int row = 3; row < 13; ++row) box[std::size_t(row)] = 0x42;
  return box;
}

}  // namespace

std::vector<fs::path> DefaultConsoleFonts() {
  const fs::path folder = "/usr/share/consolefonts";
  // The order matters: the second font supplies only characters the first lacks.
  return {folder / "Uni2-VGA16.psf.gz", folder / "FullGreek-VGA16.psf.gz"};
}

CellFont LoadCellFont(const std::vector<fs::path>& fonts) {
  std::vector<PsfFont> loaded;
  // Any font that cannot be read or is unsuitable throws, and nothing is loaded.
  for (const fs::path& path : fonts) loaded.push_back(ParsePsf(ReadMaybeCompressed(path), path));
  const auto find = [&](char32_t character) -> const Glyph* {
    for (const PsfFont& font : loaded)
      if (const auto found = font.index.find(character); found != font.index.end()) return &font.glyphs[found->second];
    return nullptr;
  };
  CellFont cells;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = cp437::UnicodeFromCp437(static_cast<std::uint8_t>(byte));
    const Glyph* glyph = find(character);
    // A substitute is tried only when no font draws the character itself.
    for (const auto& [wanted, substitute] : kSubstitutes)
      if (glyph == nullptr && character == wanted) glyph = find(substitute);
    cells.glyphs[std::size_t(byte)] = glyph ? *glyph : EmptyBox();
  }
  return cells;
}

}  // namespace tailpack
