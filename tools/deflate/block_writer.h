// Writes tokens as a raw deflate stream in the blocks given, each block in whichever of
// a dynamic, the fixed or a stored code makes it smallest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "deflate/deflate_symbols.h"

namespace deflate_blocks {

// tokens stand for data; starts are the token indices where blocks begin, the first 0.
std::vector<std::uint8_t> WriteBlocks(const std::vector<Token>& tokens, const std::uint8_t* data,
                                      const std::vector<std::size_t>& starts);

}  // namespace deflate_blocks
