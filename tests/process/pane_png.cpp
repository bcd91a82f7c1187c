// pane_png: draws a tmux pane capture (`capture-pane -p -e -N`) of the installer
// as a PNG picture of the PC text screen: the console font's glyphs in the
// sixteen VGA colours, 80x25 cells. Blinking cells are drawn steady.
#include <png.h>

#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console_font.h"
#include "pane_cells.h"

namespace {

using process_test::ConsoleFont;
using process_test::PaneScreen;

struct Rgb {
  uint8_t red, green, blue;
};

// The VGA text palette.
constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Rows of RGB pixels.
std::vector<std::vector<uint8_t>> Draw(const PaneScreen& screen, const ConsoleFont& font, int scale) {
  const int width = screen.Columns() * font.Width() * scale;
  const int height = screen.Rows() * font.Height() * scale;
  std::vector<std::vector<uint8_t>> rows(static_cast<std::size_t>(height), std::vector<uint8_t>(width * 3));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int column = x / scale / font.Width();
      const int row = y / scale / font.Height();
      const auto& cell = screen.At(column + 1, row + 1);
      const bool set = font.Pixel(cell.character, x / scale % font.Width(), y / scale % font.Height());
      const Rgb colour = kPalette[set ? cell.foreground : cell.background];
      rows[y][x * 3] = colour.red;
      rows[y][x * 3 + 1] = colour.green;
      rows[y][x * 3 + 2] = colour.blue;
    }
  }
  return rows;
}

void WritePng(const std::string& path, const std::vector<std::vector<uint8_t>>& rows) {
  const std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!out) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) throw std::runtime_error("libpng cannot start");
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed writing " + path);
  }
  png_init_io(png, out.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.front().size() / 3), static_cast<png_uint_32>(rows.size()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (const auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws a tmux pane capture of the installer's 80x25 text screen as a PNG picture."};
  std::string capture_file;
  std::string png_file;
  std::string font_file = CONSOLE_FONT;
  int scale = 1;
  app.add_option("capture", capture_file, "capture-pane -p -e -N output")->required()->check(CLI::ExistingFile);
  app.add_option("-o,--output", png_file, "the PNG file to write")->required();
  app.add_option("--font", font_file, "PSF console font (package console-setup-linux)")->capture_default_str();
  app.add_option("--scale", scale, "pixels per font pixel")->check(CLI::Range(1, 4))->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  try {
    std::ifstream in(capture_file, std::ios::binary);
    const std::string capture(std::istreambuf_iterator<char>(in), {});
    const ConsoleFont font(font_file);
    WritePng(png_file, Draw(process_test::ParsePane(capture, 80, 25), font, scale));
  } catch (const std::exception& error) {
    std::cerr << "pane_png: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
