#include "deflate/canonical_codes.h"

#include <array>

#include "deflate/deflate_symbols.h"

namespace deflate_blocks {

void ReversedCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
  std::array<int, kMaxCodeLength + 1> per_length{};
  for (int symbol = 0; symbol < count; ++symbol) per_length[lengths[symbol]]++;
  per_length[0] = 0;
  // The first code of each length follows the last of the length before, one bit longer.
  std::array<int, kMaxCodeLength + 1> next{};
  for (int length = 1, code = 0; length <= kMaxCodeLength; ++length) {
    code = (code + per_length[length - 1]) << 1;
    next[length] = code;
  }
  for (int symbol = 0; symbol < count; ++symbol) {
    const int length = lengths[symbol];
    int code = length == 0 ? 0 : next[length]++, reversed = 0;
    for (int bit = 0; bit < length; ++bit, code >>= 1) reversed = reversed << 1 | (code & 1);
    codes[symbol] = static_cast<std::uint16_t>(reversed);
  }
}

}  // namespace deflate_blocks
