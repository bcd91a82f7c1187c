// The colour text screen: cells written straight into segment B800h, the
// cursor moved by the video BIOS.
#include "platform/dos/far_memory.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kScreenAddress = 0xB8000;
constexpr uint16_t kColumns = 80;
constexpr uint16_t kRows = 25;
constexpr uint16_t kRowBytes = kColumns * 2;

uint32_t CellAddress(uint8_t column, uint8_t row) {
  return kScreenAddress + (static_cast<uint16_t>(row) * kColumns + column) * 2;
}

}  // namespace

FarBlock ScreenMemory() { return FarBlock{kScreenAddress}; }

void ScreenPutCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
  PokeFarWord(CellAddress(column, row), static_cast<uint16_t>(character | attribute << 8));
}

void ScreenScrollUp(uint8_t attribute) {
  CopyFar(kScreenAddress, kScreenAddress + kRowBytes, (kRows - 1) * kRowBytes);
  for (uint8_t column = 0; column < kColumns; ++column)
    ScreenPutCell(column, kRows - 1, ' ', attribute);
}

void ScreenSetCursor(uint8_t column, uint8_t row) {
  // INT 10h AH=02h: set the cursor of page 0.
  asm volatile("int $0x10"
               :
               : "a"(static_cast<uint16_t>(0x0200)), "b"(static_cast<uint16_t>(0)),
                 "d"(static_cast<uint16_t>(row << 8 | column))
               : "memory", "cc");
}
