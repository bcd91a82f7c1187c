// Bytes that deflate hardly shrinks, the same for the same seed: archives and
// files of a known size that stay large when packed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string PseudoRandomBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}
