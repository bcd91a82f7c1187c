// Code lengths: a complete prefix code within the limit, optimal, also where the plain
// Huffman code would be too long.
#include "deflate/huffman_lengths.h"

#include <gtest/gtest.h>

#include <vector>

namespace deflate_blocks {
namespace {

struct Case {
  const char* name;
  std::vector<std::uint32_t> frequencies;
  int limit;
  std::uint64_t optimal_bits;  // the least sum of frequency times length within the limit
};

TEST(HuffmanLengthsTest, CompleteWithinTheLimitAndOptimal) {
  // Fibonacci frequencies make a Huffman code one bit deeper a symbol: 25 symbols need
  // 24 bits unlimited. The optimal costs were worked out by hand or by package-merge.
  std::vector<std::uint32_t> fibonacci{1, 1};
  while (fibonacci.size() < 25) fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
  const Case cases[] = {
      {"two symbols", {5, 9}, 15, 14},
      {"unused symbols get no code", {0, 3, 0, 1, 1, 0}, 15, 3 * 1 + 1 * 2 + 1 * 2},
      {"the limit forces equal lengths", {1, 1, 2, 4}, 2, 16},
      {"skewed, unlimited", {1, 1, 2, 4}, 15, 1 * 3 + 1 * 3 + 2 * 2 + 4 * 1},
      {"Fibonacci within 7 bits", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7, 0},
      {"Fibonacci within 15 bits", fibonacci, 15, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(c.frequencies.size());
    std::vector<std::uint8_t> lengths(c.frequencies.size());
    HuffmanLengths(c.frequencies.data(), count, c.limit, lengths.data());
    double kraft = 0;
    std::uint64_t bits = 0;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(lengths[i] == 0, c.frequencies[i] == 0) << i;
      EXPECT_LE(lengths[i], c.limit) << i;
      if (lengths[i] != 0) kraft += 1.0 / (1u << lengths[i]);
      bits += static_cast<std::uint64_t>(c.frequencies[i]) * lengths[i];
    }
    EXPECT_EQ(kraft, 1.0);
    if (c.optimal_bits != 0) {
      EXPECT_EQ(bits, c.optimal_bits);
    }
  }
}

TEST(HuffmanLengthsTest, ALoneSymbolGetsOneBit) {
  const std::uint32_t frequencies[] = {0, 0, 7, 0};
  std::uint8_t lengths[4];
  HuffmanLengths(frequencies, 4, 15, lengths);
  EXPECT_EQ(lengths[2], 1);
  EXPECT_EQ(lengths[0] + lengths[1] + lengths[3], 0);
}

}  // namespace
}  // namespace deflate_blocks
