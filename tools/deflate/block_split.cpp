#include "deflate/block_split.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "deflate/block_code.h"

namespace deflate_blocks {
namespace {

// Cut points lie on a grid of at least kMinGrid tokens and at most kMaxPoints points, so
// that the counts at every point fit in memory; a block is at least kMinPoints points.
constexpr std::size_t kMinGrid = 32;
constexpr std::size_t kMaxPoints = 8192;
constexpr std::size_t kMinPoints = 4;
// Points tried across a range in each round of the search.
constexpr std::size_t kProbes = 16;

// The counts of the tokens before each grid point, so that any range's counts are a
// difference.
class GridCounts {
 public:
  GridCounts(const std::vector<Token>& tokens, std::size_t grid) : points_((tokens.size() + grid - 1) / grid + 1) {
    table_.resize(points_ * kStride);
    SymbolCounts running;
    for (std::size_t point = 0; point < points_; ++point) {
      const std::size_t begin = point == 0 ? 0 : std::min(tokens.size(), (point - 1) * grid);
      const std::size_t end = std::min(tokens.size(), point * grid);
      for (std::size_t i = begin; i < end; ++i) AddToken(running, tokens[i]);
      Store(point, running);
    }
  }
  std::size_t points() const { return points_; }

  SymbolCounts Between(std::size_t first, std::size_t last) const {
    SymbolCounts counts;
    const std::uint32_t* a = &table_[first * kStride];
    const std::uint32_t* b = &table_[last * kStride];
    for (int i = 0; i < kLiteralLengthSymbols; ++i) counts.literal_length[i] = b[i] - a[i];
    for (int i = 0; i < kDistanceSymbols; ++i) counts.distance[i] = b[kLiteralLengthSymbols + i] - a[kLiteralLengthSymbols + i];
    counts.extra_bits = b[kStride - 2] - a[kStride - 2];
    counts.bytes = b[kStride - 1] - a[kStride - 1];
    return counts;
  }

 private:
  static constexpr std::size_t kStride = kLiteralLengthSymbols + kDistanceSymbols + 2;
  void Store(std::size_t point, const SymbolCounts& counts) {
    std::uint32_t* row = &table_[point * kStride];
    std::copy(counts.literal_length.begin(), counts.literal_length.end(), row);
    std::copy(counts.distance.begin(), counts.distance.end(), row + kLiteralLengthSymbols);
    row[kStride - 2] = counts.extra_bits;
    row[kStride - 1] = counts.bytes;
  }
  std::size_t points_;
  std::vector<std::uint32_t> table_;
};

// Estimates are in 1/65536 bit, in integers, so that every machine cuts alike.
using Estimate = std::int64_t;
constexpr int kFractionBits = 16;
// What sending a used symbol's code length costs, about, in a dynamic header.
constexpr Estimate kHeaderBitsPerSymbol = 2;

// log2 of 1 + i/2048 for i < 2048 in 1/65536, by squaring: each squaring that passes 2
// gives the next bit of the logarithm.
constexpr std::array<std::uint32_t, 2048> MakeLogTable() {
  std::array<std::uint32_t, 2048> table{};
  for (std::uint64_t i = 0; i < table.size(); ++i) {
    std::uint64_t value = (1u << kFractionBits) + (i << (kFractionBits - 11));
    std::uint32_t log = 0;
    for (int bit = kFractionBits - 1; bit >= 0; --bit) {
      value = value * value >> kFractionBits;
      if (value >= 2u << kFractionBits) {
        value >>= 1;
        log |= 1u << bit;
      }
    }
    table[i] = log;
  }
  return table;
}
constexpr std::array<std::uint32_t, 2048> kLogTable = MakeLogTable();

// f log2 f, from the top 12 bits of f.
Estimate FLogF(std::uint32_t f) {
  if (f < 2) return 0;
  const int top = std::bit_width(f) - 1;
  const std::uint32_t mantissa = (top >= 11 ? f >> (top - 11) : f << (11 - top)) & 2047;
  return static_cast<Estimate>(f) * ((static_cast<Estimate>(top) << kFractionBits) + kLogTable[mantissa]);
}

// The entropy of the symbols in a code of their own, in 1/65536 bit.
template <std::size_t N>
Estimate EntropyBits(const std::array<std::uint32_t, N>& counts, std::uint32_t total, int& used) {
  Estimate sum = 0;
  for (const std::uint32_t f : counts) {
    if (f == 0) continue;
    ++used;
    total += f;
    sum += FLogF(f);
  }
  return FLogF(total) - sum;
}

// About what a block of the counts costs in a dynamic code: the counts' entropy and some
// bits a symbol for sending the code. Quick enough to try many cuts.
Estimate EstimatedBits(const SymbolCounts& counts) {
  int used = 0;
  const Estimate bits = EntropyBits(counts.literal_length, 1, used) + EntropyBits(counts.distance, 0, used);
  return bits + ((static_cast<Estimate>(counts.extra_bits) + kHeaderBitsPerSymbol * used) << kFractionBits);
}

class Splitter {
 public:
  explicit Splitter(const GridCounts& grid) : grid_(grid) {}

  std::uint64_t Cost(std::size_t first, std::size_t last) const { return BlockBits(grid_.Between(first, last)); }
  Estimate EstimateOf(std::size_t first, std::size_t last) const { return EstimatedBits(grid_.Between(first, last)); }

  // Cuts [first, last), whose cost is known, where cutting pays; collects the cuts.
  void Split(std::size_t first, std::size_t last, std::uint64_t cost, std::vector<std::size_t>& cuts) const {
    if (last - first < 2 * kMinPoints) return;
    std::size_t low = first + kMinPoints, high = last - kMinPoints;
    std::size_t best = low;
    Estimate best_estimate = INT64_MAX;
    // Probe evenly, then narrow to the neighbourhood of the best probe.
    for (;;) {
      const std::size_t step = std::max<std::size_t>(1, (high - low) / kProbes);
      std::size_t round_best = low;
      Estimate round_estimate = INT64_MAX;
      for (std::size_t at = low; at <= high; at += step) {
        const Estimate estimate = EstimateOf(first, at) + EstimateOf(at, last);
        if (estimate < round_estimate) {
          round_estimate = estimate;
          round_best = at;
        }
      }
      if (round_estimate < best_estimate) {
        best_estimate = round_estimate;
        best = round_best;
      }
      if (step == 1) break;
      low = std::max(low, round_best - std::min(round_best, step));
      high = std::min(high, round_best + step);
    }
    // The cut stands only if the true costs say so.
    const std::uint64_t left_cost = Cost(first, best), right_cost = Cost(best, last);
    if (left_cost + right_cost >= cost) return;
    Split(first, best, left_cost, cuts);
    cuts.push_back(best);
    Split(best, last, right_cost, cuts);
  }

 private:
  const GridCounts& grid_;
};

}  // namespace

std::vector<std::size_t> ChooseBlocks(const std::vector<Token>& tokens) {
  const std::size_t grid = std::max(kMinGrid, (tokens.size() + kMaxPoints - 1) / kMaxPoints);
  const GridCounts counts(tokens, grid);
  const Splitter splitter(counts);
  const std::size_t last = counts.points() - 1;
  std::vector<std::size_t> cuts;
  splitter.Split(0, last, splitter.Cost(0, last), cuts);
  std::vector<std::size_t> starts{0};
  for (std::size_t cut : cuts) starts.push_back(cut * grid);
  return starts;
}

}  // namespace deflate_blocks
