// Codes an encoder's deflate stream again in blocks chosen by their cost: its matches and
// literals stay, block boundaries and codes change. An encoder cuts blocks as it goes;
// with the whole stream at hand the cuts can be put where they pay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace deflate_blocks {

// The stream of data's size bytes in deflated, coded again; empty when that is no smaller,
// deflated is no deflate stream, or it holds more than 16 Mi literals and matches.
std::vector<std::uint8_t> Reblock(const std::uint8_t* data, std::size_t size, const std::uint8_t* deflated,
                                  std::size_t deflated_size);

}  // namespace deflate_blocks
