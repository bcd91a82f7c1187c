// CRC-32 on the host: zlib's, which is several times faster than a byte loop.
#include <zlib.h>

#include "platform/platform.h"

uint32_t UpdateCrc32(uint32_t crc, FarBlock block, uint16_t count) {
  return static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(block.address), count));
}
