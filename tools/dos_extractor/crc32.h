// The CRC-32 of ZIP archives (polynomial EDB88320h, reflected).
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_CRC32_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_CRC32_H_

#include <stdint.h>

// Fills the tables; once, before the first Add.
void PrepareCrc32();

struct Crc32 {
  uint32_t value = 0xFFFFFFFF;
  void Add(const uint8_t* bytes, uint16_t count);
  uint32_t Result() const { return ~value; }
};

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_CRC32_H_
