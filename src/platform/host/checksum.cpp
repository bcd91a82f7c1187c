// CRC-32 on the host: libdeflate's, which folds with carry-less multiplication where
// the processor has it. zlib's table loop costs as much as the join's two copies; this
// one a small part of them.
#include <libdeflate.h>

#include "platform/platform.h"

uint32_t UpdateCrc32(uint32_t crc, FarBlock block, uint16_t count) {
  return libdeflate_crc32(crc, reinterpret_cast<const void*>(block.address), count);
}
