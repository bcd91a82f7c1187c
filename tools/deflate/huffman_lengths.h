// Code lengths of a Huffman code with a longest code, as deflate's alphabets need.
#pragma once

#include <cstdint>

namespace deflate_blocks {

// Lengths of an optimal prefix code for count symbols of the given frequencies, none
// longer than limit bits; 0 for a symbol that never occurs. A single symbol that occurs
// gets one bit. The limit must leave room: 2^limit >= the symbols that occur.
void HuffmanLengths(const std::uint32_t* frequencies, int count, int limit, std::uint8_t* lengths);

}  // namespace deflate_blocks
