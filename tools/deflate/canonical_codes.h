// The codes of a canonical Huffman code, as deflate defines them from the code lengths
// alone: the encoder sends them, the decoder looks them up.
#pragma once

#include <cstdint>

namespace deflate_blocks {

// Each symbol's code, its bits reversed, since deflate sends a code's first bit lowest;
// 0 for a symbol of length 0. Lengths are at most 15.
void ReversedCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes);

}  // namespace deflate_blocks
