#include "crc32.h"

namespace {

// Slicing by four: table[k][b] is the CRC of byte b followed by k zero bytes,
// so that four bytes take four look-ups and no shifts through the loop. The
// 4 KB are only the extractor's own memory while it runs.
uint32_t table[4][256];

}  // namespace

void PrepareCrc32() {
  for (uint16_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (uint8_t k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[0][n] = c;
  }
  for (uint16_t n = 0; n < 256; ++n)
    for (uint8_t k = 1; k < 4; ++k) table[k][n] = table[0][table[k - 1][n] & 0xFF] ^ (table[k - 1][n] >> 8);
}

void Crc32::Add(const uint8_t* bytes, uint16_t count) {
  uint32_t c = value;
  for (; count >= 4; count -= 4, bytes += 4) {
    c ^= static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    c = table[3][c & 0xFF] ^ table[2][(c >> 8) & 0xFF] ^ table[1][(c >> 16) & 0xFF] ^ table[0][c >> 24];
  }
  for (; count > 0; --count) c = table[0][(c ^ *bytes++) & 0xFF] ^ (c >> 8);
  value = c;
}
