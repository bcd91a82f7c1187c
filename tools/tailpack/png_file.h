// PNG pictures through libpng.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "library_io/library_format.h"

namespace tailpack {

// An 8-bit RGB picture, rows top to bottom, three bytes per pixel.
Bytes EncodePng(int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace tailpack
