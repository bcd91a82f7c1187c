/*
 * Builds lookup tables at compile time from match lengths and distances to their deflate symbols,
 * so LengthSlot and DistanceSymbol are single array reads.
 */
#include "deflate/deflate_symbols.h"

#include <array>

namespace deflate_blocks {
namespace {

struct Slots {
  std::array<std::uint8_t, 259> length{};
  std::array<std::uint8_t, 512> near_distance{};  // distances 1-512
  std::array<std::uint8_t, 256> far_distance{};   // the rest, by (distance - 1) / 128
};

constexpr Slots MakeSlots() {
  Slots slots;
  for (int slot = 0; slot < 28; ++slot)
    for (int length = kLengthBase[slot]; length < kLengthBase[slot + 1]; ++length)
      slots.length[length] = static_cast<std::uint8_t>(slot);
  // 258 has a symbol of its own; 227 + 31 extra would reach it too, but never is.
  slots.length[258] = 28;
  // Distances above 512 are indexed in steps of 128. Each of their symbols covers a range that
  // starts one past a multiple of 128 and spans a multiple of 128, so no step straddles two
  // symbols. Example: distance 1000 reads entry 999 >> 7 = 7, which covers 897 to 1024, all within
  // one symbol.
  for (int symbol = 0; symbol < kDistanceSymbols; ++symbol) {
    const int last = symbol + 1 < kDistanceSymbols ? kDistanceBase[symbol + 1] - 1 : 32768;
    for (int distance = kDistanceBase[symbol]; distance <= last; ++distance) {
      if (distance <= 512)
        slots.near_distance[distance - 1] = static_cast<std::uint8_t>(symbol);
      else
        slots.far_distance[(distance - 1) >> 7] = static_cast<std::uint8_t>(symbol);
    }
  }
  return slots;
}

constexpr Slots kSlots = MakeSlots();

}  // namespace

int LengthSlot(int length) { return kSlots.length[length]; }

int DistanceSymbol(int distance) {
  return distance <= 512 ? kSlots.near_distance[distance - 1] : kSlots.far_distance[(distance - 1) >> 7];
}

}  // namespace deflate_blocks
