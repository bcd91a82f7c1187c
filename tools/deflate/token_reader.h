// Reads a raw deflate stream back into its literals and matches, so that they can be
// coded again in other blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "deflate/deflate_symbols.h"

namespace deflate_blocks {

// The stream's tokens in order; false when the stream is malformed, ends early or has more
// than limit tokens. A stored block's bytes become literals.
bool ReadTokens(const std::uint8_t* stream, std::size_t size, std::vector<Token>& tokens,
                std::size_t limit = SIZE_MAX);

}  // namespace deflate_blocks
