/*
 * Encodes an in-memory 8-bit RGB picture as PNG bytes with libpng and returns them instead of
 * writing a file. EncodePng points libpng's write callback at its output vector, and the error
 * callback turns libpng errors into exceptions so that EncodePng can free the libpng structures
 * before rethrowing.
 */
#include "tailpack/png_file.h"

#include <png.h>

#include <stdexcept>
#include <vector>

namespace tailpack {
namespace {

// libpng calls this for each run of encoded bytes and appends it to the Bytes given to
// png_set_write_fn.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// libpng's error handler must not return, so it throws instead, and the exception unwinds out of
// libpng into EncodePng.
[[noreturn]] void Fail(png_structp, png_const_charp message) {
  throw std::runtime_error(std::string("PNG: ") + message);
}

}  // namespace

Bytes EncodePng(int width, int height, std::span<const std::uint8_t> rgb) {
  // Exactly three bytes per pixel: 640 by 400 needs 768000 bytes.
  if (rgb.size() != std::size_t(width) * std::size_t(height) * 3) throw std::runtime_error("PNG: wrong pixel count");
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("PNG: out of memory");
  }
  try {
    png_set_write_fn(png, &out, AppendToBytes, Flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
      rows.push_back(const_cast<png_bytep>(rgb.data()) + std::size_t(y) * std::size_t(width) * 3);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  } catch (...) {
    // Both structures are freed before rethrowing, so a libpng error leaks nothing.
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace tailpack
