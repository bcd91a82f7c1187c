// The scratch drives of the fuzz targets: A: holds the installer file, C: is where an
// installation goes, both below one scratch directory (in memory where /dev/shm exists)
// that is made once per process and removed at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace fuzz {

struct Drives {
  std::filesystem::path root;  // holds a/, c/ and outside/
  std::filesystem::path a;
  std::filesystem::path c;
};

// Resets the platform, empties a/ and c/, mounts them as A: and C:, selects C: and
// sets the own path A:\INSTALL.EXE.
const Drives& FreshDrives();

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

// Every entry below root: files with their content (those over 1 MiB with their size),
// directories with "/" appended, links with "->" and their target.
std::map<std::string, std::string> Tree(const std::filesystem::path& root);

// Aborts unless every difference between two Trees of root lies below `inside` (a
// prefix of their names) but not below `link` (when one is given), and is a plain file
// or a directory.
void RequireChangesWithin(const std::filesystem::path& root, const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after, const std::string& inside,
                          const std::string& link);

}  // namespace fuzz
