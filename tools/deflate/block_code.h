// What a deflate block costs, and the dynamic code that goes with it: the counts of a run
// of tokens, the code lengths an optimal code gives them and the header that sends those
// lengths.
#pragma once

#include <array>
#include <cstdint>

#include "deflate/deflate_symbols.h"

namespace deflate_blocks {

// The symbols a run of tokens needs (the end-of-block symbol not among them).
struct SymbolCounts {
  std::array<std::uint32_t, kLiteralLengthSymbols> literal_length{};
  std::array<std::uint32_t, kDistanceSymbols> distance{};
  std::uint32_t extra_bits = 0;  // the matches' length and distance extra bits
  std::uint32_t bytes = 0;       // the bytes the tokens stand for
};

void AddToken(SymbolCounts& counts, Token token);

// One code length symbol of a dynamic header: a length 0-15, or 16, 17 and 18 (repeats)
// with the value of their extra bits.
struct CodeLengthRun {
  std::uint8_t symbol;
  std::uint8_t extra;
};

struct DynamicCode {
  std::array<std::uint8_t, kLiteralLengthSymbols> literal_length{};
  std::array<std::uint8_t, kDistanceSymbols> distance{};
  int literal_length_count = 0;  // lengths sent: 257-286
  int distance_count = 0;        // 1-30
  std::array<std::uint8_t, kCodeLengthSymbols> code_length{};
  int code_length_count = 0;  // 4-19, in kCodeLengthOrder
  std::array<CodeLengthRun, kLiteralLengthSymbols + kDistanceSymbols> runs{};
  int run_count = 0;
  std::uint64_t bits = 0;  // the whole block: its three header bits, the code, the data
};

DynamicCode MakeDynamicCode(const SymbolCounts& counts);
std::uint64_t FixedBlockBits(const SymbolCounts& counts);
// A stored block's bits (more than one block past 65,535 bytes), starting bit_offset
// bits into a byte.
std::uint64_t StoredBlockBits(std::uint64_t bytes, int bit_offset);
// The least a block of these tokens can cost, a stored block padded the most.
std::uint64_t BlockBits(const SymbolCounts& counts);

}  // namespace deflate_blocks
