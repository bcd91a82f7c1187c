#include "deflate/huffman_lengths.h"

#include <algorithm>
#include <array>
#include <vector>

namespace deflate_blocks {
namespace {

constexpr int kMaxSymbols = 288;

// Moffat and Katajainen's in-place method: weights in increasing order become the code
// lengths of the symbols in that order. Unlimited lengths.
void InPlaceLengths(std::uint32_t* a, int n) {
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < n - 1; ++next) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = static_cast<std::uint32_t>(next);
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = static_cast<std::uint32_t>(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int available = 1, used = 0, depth = 0, root_at = n - 2, next = n - 1;
  while (available > 0) {
    while (root_at >= 0 && static_cast<int>(a[root_at]) == depth) {
      ++used;
      --root_at;
    }
    while (available > used) {
      a[next--] = static_cast<std::uint32_t>(depth);
      --available;
    }
    available = 2 * used;
    ++depth;
    used = 0;
  }
}

// Package-merge, for the rare alphabets whose Huffman code is too long: the lengths of
// the symbols in increasing order of weight, each at most limit.
void PackageMergeLengths(const std::uint32_t* weights, int n, int limit, std::uint32_t* lengths) {
  // Each level's list: weights in increasing order and whether each is a leaf.
  std::vector<std::vector<std::uint64_t>> level_weights(static_cast<std::size_t>(limit));
  std::vector<std::vector<bool>> level_leaf(static_cast<std::size_t>(limit));
  level_weights[0].assign(weights, weights + n);
  level_leaf[0].assign(static_cast<std::size_t>(n), true);
  for (int level = 1; level < limit; ++level) {
    const auto& below = level_weights[level - 1];
    const std::size_t packages = below.size() / 2;
    auto& merged = level_weights[level];
    auto& leaf = level_leaf[level];
    std::size_t a = 0, b = 0;
    while (a < static_cast<std::size_t>(n) || b < packages) {
      const bool take_leaf = b >= packages || (a < static_cast<std::size_t>(n) && weights[a] <= below[2 * b] + below[2 * b + 1]);
      merged.push_back(take_leaf ? weights[a] : below[2 * b] + below[2 * b + 1]);
      leaf.push_back(take_leaf);
      take_leaf ? ++a : ++b;
    }
  }
  std::fill(lengths, lengths + n, 0u);
  // The cheapest 2n - 2 items of the top list; each package taken there takes its two
  // items of the level below, and so on down. A leaf taken on a level adds a bit.
  std::size_t take = 2 * static_cast<std::size_t>(n) - 2;
  for (int level = limit - 1; level >= 0 && take > 0; --level) {
    std::size_t leaves = 0;
    for (std::size_t k = 0; k < take; ++k) leaves += level_leaf[level][k];
    for (std::size_t k = 0; k < leaves; ++k) lengths[k]++;
    take = 2 * (take - leaves);
  }
}

}  // namespace

void HuffmanLengths(const std::uint32_t* frequencies, int count, int limit, std::uint8_t* lengths) {
  // Symbols that occur, by increasing frequency (ties by symbol, for the same code on
  // every machine).
  std::array<std::uint64_t, kMaxSymbols> order;
  int n = 0;
  for (int symbol = 0; symbol < count; ++symbol) {
    lengths[symbol] = 0;
    if (frequencies[symbol] != 0) order[n++] = static_cast<std::uint64_t>(frequencies[symbol]) << 16 | symbol;
  }
  if (n == 0) return;
  if (n == 1) {
    lengths[order[0] & 0xFFFF] = 1;
    return;
  }
  std::sort(order.begin(), order.begin() + n);
  std::array<std::uint32_t, kMaxSymbols> weights;
  for (int i = 0; i < n; ++i) weights[i] = static_cast<std::uint32_t>(order[i] >> 16);
  std::array<std::uint32_t, kMaxSymbols> result = weights;
  InPlaceLengths(result.data(), n);
  // The rarest symbol has the longest code.
  if (static_cast<int>(result[0]) > limit) PackageMergeLengths(weights.data(), n, limit, result.data());
  for (int i = 0; i < n; ++i) lengths[order[i] & 0xFFFF] = static_cast<std::uint8_t>(result[i]);
}

}  // namespace deflate_blocks
