/*
 * Prices one deflate block three ways and keeps the cheapest. AddToken turns each literal or match
 * into symbol counts, extra bits and bytes. MakeDynamicCode builds code lengths from those counts,
 * codes them with runs into a header and adds up header and data bits. FixedBlockBits and
 * StoredBlockBits cost the other two block types, and BlockBits takes the least of the three, so a
 * SymbolCounts must hold every token of the block before any cost is asked for.
 */
#include "deflate/block_code.h"

#include <algorithm>

#include "deflate/huffman_lengths.h"

namespace deflate_blocks {
namespace {

// One final-block bit and two block-type bits.
constexpr int kBlockHeaderBits = 3;

// The lengths of both codes in one run, coded with repeats: 16 repeats the last length
// 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
int RunsOf(const std::uint8_t* lengths, int count, CodeLengthRun* runs) {
  int made = 0;
  for (int i = 0; i < count;) {
    const std::uint8_t value = lengths[i];
    int same = 1;
    while (i + same < count && lengths[i + same] == value) ++same;
    i += same;
    if (value == 0) {
      // 150 zeros give 18 with extra 127 for 138 zeros, then 18 with extra 1 for the 12 left; 140
      // zeros give 138 and two plain zeros.
      for (; same >= 11; same -= std::min(same, 138))
        runs[made++] = {18, static_cast<std::uint8_t>(std::min(same, 138) - 11)};
      if (same >= 3) {
        runs[made++] = {17, static_cast<std::uint8_t>(same - 3)};
        same = 0;
      }
    } else {
      // A repeat copies the previous length, so the first of a run is sent plainly: nine 8s give
      // 8, then 16 with extra 3 for six more, then two plain 8s.
      runs[made++] = {value, 0};
      for (--same; same >= 3; same -= std::min(same, 6))
        runs[made++] = {16, static_cast<std::uint8_t>(std::min(same, 6) - 3)};
    }
    // Fewer than three left over are sent one by one.
    for (; same > 0; --same) runs[made++] = {value, 0};
  }
  // Each run covers at least one length, so count entries always fit in runs.
  return made;
}

// Two distance codes at least, of a bit each when no more are used: the oldest inflaters
// refuse a distance code with fewer.
void KeepTwoDistanceCodes(std::array<std::uint8_t, kDistanceSymbols>& lengths) {
  const int used = static_cast<int>(std::count_if(lengths.begin(), lengths.end(), [](std::uint8_t l) { return l != 0; }));
  if (used >= 2) return;
  // With none used, symbols 0 and 1 get a bit each; with one used, the other of 0 and 1 is added
  // beside it.
  if (used == 0) lengths[0] = 1;
  lengths[lengths[0] != 0 ? 1 : 0] = 1;
}

}  // namespace

void AddToken(SymbolCounts& counts, Token token) {
  // A distance of 0 marks a literal, whose byte is held in length.
  if (token.distance == 0) {
    counts.literal_length[token.length]++;
    counts.bytes++;
    return;
  }
  const int slot = LengthSlot(token.length);
  const int distance = DistanceSymbol(token.distance);
  // Match lengths use the symbols from 257 on, past the literals and end of block.
  counts.literal_length[257 + slot]++;
  counts.distance[distance]++;
  counts.extra_bits += kLengthExtra[slot] + kDistanceExtra[distance];
  counts.bytes += token.length;
}

DynamicCode MakeDynamicCode(const SymbolCounts& counts) {
  DynamicCode code;
  std::array<std::uint32_t, kLiteralLengthSymbols> literal_length = counts.literal_length;
  // End of block comes once per block, so it gets a count of 1 both in the code and in the bits
  // below.
  literal_length[kEndOfBlock] = 1;
  HuffmanLengths(literal_length.data(), kLiteralLengthSymbols, kMaxCodeLength, code.literal_length.data());
  HuffmanLengths(counts.distance.data(), kDistanceSymbols, kMaxCodeLength, code.distance.data());
  KeepTwoDistanceCodes(code.distance);

  // Trailing unused lengths are not sent, but at least 257 literal/length lengths and 1 distance
  // length are.
  code.literal_length_count = kLiteralLengthSymbols;
  while (code.literal_length_count > 257 && code.literal_length[code.literal_length_count - 1] == 0)
    --code.literal_length_count;
  code.distance_count = kDistanceSymbols;
  while (code.distance_count > 1 && code.distance[code.distance_count - 1] == 0) --code.distance_count;

  std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceSymbols> lengths{};
  std::copy_n(code.literal_length.begin(), code.literal_length_count, lengths.begin());
  std::copy_n(code.distance.begin(), code.distance_count, lengths.begin() + code.literal_length_count);
  // Both codes' lengths form one sequence, so a run of zeros can reach from one code into the
  // other.
  code.run_count = RunsOf(lengths.data(), code.literal_length_count + code.distance_count, code.runs.data());

  std::array<std::uint32_t, kCodeLengthSymbols> run_counts{};
  for (int i = 0; i < code.run_count; ++i) run_counts[code.runs[i].symbol]++;
  HuffmanLengths(run_counts.data(), kCodeLengthSymbols, kMaxCodeLengthCodeLength, code.code_length.data());
  code.code_length_count = kCodeLengthSymbols;
  // Trimmed in the order the header sends them, down to no fewer than 4.
  while (code.code_length_count > 4 && code.code_length[kCodeLengthOrder[code.code_length_count - 1]] == 0)
    --code.code_length_count;

  // 5, 5 and 4 bits give the three counts, then 3 bits for each code length code length sent.
  std::uint64_t bits = kBlockHeaderBits + 5 + 5 + 4 + 3 * code.code_length_count;
  for (int i = 0; i < code.run_count; ++i) {
    const int symbol = code.runs[i].symbol;
    bits += code.code_length[symbol] + (symbol >= kRepeatLast ? RepeatExtraBits(symbol) : 0);
  }
  for (int symbol = 0; symbol < kLiteralLengthSymbols; ++symbol)
    bits += static_cast<std::uint64_t>(literal_length[symbol]) * code.literal_length[symbol];
  for (int symbol = 0; symbol < kDistanceSymbols; ++symbol)
    bits += static_cast<std::uint64_t>(counts.distance[symbol]) * code.distance[symbol];
  code.bits = bits + counts.extra_bits;
  return code;
}

std::uint64_t FixedBlockBits(const SymbolCounts& counts) {
  std::uint64_t bits = kBlockHeaderBits + counts.extra_bits + FixedLiteralLength(kEndOfBlock);
  for (int symbol = 0; symbol < kLiteralLengthSymbols; ++symbol)
    bits += static_cast<std::uint64_t>(counts.literal_length[symbol]) * FixedLiteralLength(symbol);
  for (int symbol = 0; symbol < kDistanceSymbols; ++symbol)
    bits += static_cast<std::uint64_t>(counts.distance[symbol]) * kFixedDistanceLength;
  return bits;
}

std::uint64_t StoredBlockBits(std::uint64_t bytes, int bit_offset) {
  const std::uint64_t blocks = std::max<std::uint64_t>(1, (bytes + kMaxStoredBlock - 1) / kMaxStoredBlock);
  // Each block: three header bits, padding to the byte, the length and its complement.
  const int first_padding = (8 - (bit_offset + kBlockHeaderBits) % 8) % 8;
  // 100,000 bytes at offset 6: two blocks, 2 × 35 + 7 + 5 + 800,000 = 800,082 bits.
  return blocks * (kBlockHeaderBits + 32) + first_padding + (blocks - 1) * 5 + 8 * bytes;
}

std::uint64_t BlockBits(const SymbolCounts& counts) {
  // Offset 6 prices the stored block at its worst padding.
  return std::min({MakeDynamicCode(counts).bits, FixedBlockBits(counts), StoredBlockBits(counts.bytes, 6)});
}

}  // namespace deflate_blocks
