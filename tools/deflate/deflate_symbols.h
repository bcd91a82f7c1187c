// The pieces of a deflate stream (literals and matches) and the symbols that code them.
#pragma once

#include <array>
#include <cstdint>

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

inline constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,
                                                              15, 17, 19, 23, 27, 31, 35, 43,  51,  59,
                                                              67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The code length code's symbols in the order a block header sends their lengths.
inline constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};

// Index 0-28 of a match length's symbol (the symbol is 257 plus it).
int LengthSlot(int length);
// Symbol 0-29 of a match distance.
int DistanceSymbol(int distance);

}  // namespace deflate_blocks
