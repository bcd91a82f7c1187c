// The directory that holds the running tailpack program: the build puts the installer
// and extractor stubs beside it, where the commands look for them by default.
#pragma once

#include <filesystem>

namespace tailpack {

inline std::filesystem::path ProgramDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace tailpack
