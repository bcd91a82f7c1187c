// pane_png: draws a tmux pane capture (`capture-pane -p -e -N`) of the installer
// as a PNG picture of the PC text screen, the way `tailpack preview` draws a
// screen image: the capture is turned back into the 4000 screen bytes first.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "pane_cells.h"
#include "tailpack/console_font.h"
#include "tailpack/cp437.h"
#include "tailpack/png_file.h"
#include "tailpack/screen_render.h"
#include "tailpack/screen_text.h"

namespace {

// Lays the cells out row by row as two bytes each, character then attribute; with 80 columns, cell
// (3, 2) starts at byte 2 * (80 + 2) = 164.
tailpack::ScreenImage ScreenBytes(const process_test::PaneScreen& pane) {
  tailpack::ScreenImage image{};
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const process_test::PaneCell& cell = pane.At(column, row);
      const size_t at = 2 * ((row - 1) * kScreenColumns + (column - 1));
      // A character with no code page 437 byte is drawn as '?'.
      image[at] = tailpack::Cp437Byte(cell.character).value_or('?');
      // Blink goes in bit 7, the background in bits 4-6 and the foreground in bits 0-3, so yellow
      // (14) on blue (1) gives 0x1E.
      image[at + 1] = static_cast<uint8_t>((cell.blink ? 0x80 : 0) | cell.background << 4 | cell.foreground);
    }
  }
  return image;
}

// Each picture pixel becomes scale x scale pixels.
std::vector<uint8_t> Enlarge(const std::vector<uint8_t>& rgb, int width, int height, int scale) {
  // The output has scale * scale times as many bytes as the input, still three per pixel.
  std::vector<uint8_t> out(rgb.size() * scale * scale);
  // Each output pixel takes the source pixel at its coordinates divided by scale; with scale 2,
  // output pixel (5, 3) copies source pixel (2, 1).
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x)
      for (int c = 0; c < 3; ++c)
        out[(y * width * scale + x) * 3 + c] = rgb[((y / scale) * width + x / scale) * 3 + c];
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws a tmux pane capture of the installer's 80x25 text screen as a PNG picture."};
  std::string capture_file;
  std::string png_file;
  int scale = 1;
  // CLI11 rejects a capture path that is not an existing file before anything is read.
  app.add_option("capture", capture_file, "capture-pane -p -e -N output")->required()->check(CLI::ExistingFile);
  app.add_option("-o,--output", png_file, "the PNG file to write")->required();
  // Scale is limited to 1-4, so the enlarged picture stays a small multiple of the screen's pixel
  // size.
  app.add_option("--scale", scale, "pixels per font pixel")->check(CLI::Range(1, 4))->capture_default_str();
  // On a parse error or a help request this macro returns from main with CLI11's exit code.
  CLI11_PARSE(app, argc, argv);

  try {
    std::ifstream in(capture_file, std::ios::binary);
    // The whole capture is read as bytes so ParsePane sees the escape sequences and UTF-8
    // unchanged.
    const std::string capture(std::istreambuf_iterator<char>(in), {});
    const tailpack::ScreenImage image =
        ScreenBytes(process_test::ParsePane(capture, kScreenColumns, kScreenRows));
    const tailpack::CellFont font = tailpack::LoadCellFont(tailpack::DefaultConsoleFonts());
    const int width = kScreenColumns * tailpack::kGlyphWidth;
    const int height = kScreenRows * tailpack::kGlyphHeight;
    // RenderScreen draws the bytes at font size, and Enlarge multiplies both sides by scale,
    // matching the width and height given to EncodePng.
    const std::vector<uint8_t> rgb = Enlarge(tailpack::RenderScreen(image, font), width, height, scale);
    const tailpack::Bytes png = tailpack::EncodePng(width * scale, height * scale, rgb);
    std::ofstream(png_file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  } catch (const std::exception& error) {
    // Any exception from parsing, font loading, rendering or encoding ends the program with 1 and
    // a message prefixed by the tool's name.
    std::cerr << "pane_png: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
