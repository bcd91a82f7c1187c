// File contents for the tools' tests: reading files whole, and bytes that do
// not compress (support/random_bytes.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/random_bytes.h"

namespace tailpack {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using ::PseudoRandomBytes;

}  // namespace tailpack
