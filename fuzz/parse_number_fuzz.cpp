// ParseNumber on any text of up to 255 bytes, against the rules written out plainly.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "library/parse_number.h"
#include "reference_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 255) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ParseNumber(Text{text.data(), static_cast<uint16_t>(size)}) != fuzz::ReferenceNumber(text)) std::abort();
  return 0;
}
