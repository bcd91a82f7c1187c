// The pieces of a deflate stream (literals and matches) and the symbols that code them.
#pragma once

#include <cstdint>

#include "deflate/deflate_format.h"

namespace deflate_blocks {

// A literal byte (distance 0, length holds the byte) or a match of length 3-258 at
// distance 1-32768.
struct Token {
  std::uint16_t length;
  std::uint16_t distance;
};

inline constexpr int kLiteralLengthSymbols = 286;  // 0-255 bytes, 256 end of block, 257-285 lengths
inline constexpr int kDistanceSymbols = 30;
inline constexpr int kEndOfBlock = 256;
inline constexpr int kMaxCodeLength = 15;
inline constexpr int kCodeLengthSymbols = 19;
inline constexpr int kMaxCodeLengthCodeLength = 7;
inline constexpr std::uint32_t kMaxStoredBlock = 65535;

// The fixed code's lengths.
inline int FixedLiteralLength(int symbol) { return symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8; }
inline constexpr int kFixedDistanceLength = 5;

// The code length code's repeat symbols: 16 repeats the last length, 17 and 18 give
// zeros; each count is its least plus the value of its extra bits.
inline constexpr int kRepeatLast = 16;
inline int RepeatExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : 7; }
inline int RepeatLeast(int symbol) { return symbol == 18 ? 11 : 3; }

// Index 0-28 of a match length's symbol (the symbol is 257 plus it).
int LengthSlot(int length);
// Symbol 0-29 of a match distance.
int DistanceSymbol(int distance);

}  // namespace deflate_blocks
