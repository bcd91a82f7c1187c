#include "crc32.h"

namespace {

uint32_t table[256];

}  // namespace

void PrepareCrc32() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
}

void Crc32::Add(const uint8_t* bytes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) value = table[(value ^ bytes[i]) & 0xFF] ^ (value >> 8);
}
