// Builds the installer a manifest describes: each product's extractor (a self-extracting
// archive of its files), its info member and archive pieces, the screens, all appended to
// the installer stub, and checks the result as the installer will read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_io/library_format.h"
#include "tailpack/manifest.h"
#include "tailpack/progress.h"

namespace tailpack {

// Free space asked for a product whose required space is "auto": the extractor, which
// stands in the target directory while it runs, plus every file and directory rounded up
// to a whole cluster of this size (FAT16 hard disks of 512 MB to 1 GB).
inline constexpr std::uint64_t kAutoSpaceCluster = 16 * 1024;

struct BuiltProduct {
  std::string base;
  std::string title;
  std::int32_t required_bytes = 0;
  std::uint64_t extractor_size = 0;
  std::uint64_t pieces = 0;
};

struct BuiltInstaller {
  Bytes file;
  std::vector<BuiltProduct> products;
  std::size_t members = 0;
  std::vector<std::string> warnings;  // "FILE:LINE:COLUMN: ...": it installs, not as the manifest means
};

// Throws ManifestError, pointing at the manifest, for what the manifest's products cannot
// make (an archive the extractor refuses, too many pieces, too much required space), and
// std::runtime_error when the finished installer would not work. Folders are packed on
// `threads` threads (0: one per core); the installer is the same on any number.
BuiltInstaller BuildFromManifest(Manifest& manifest, Progress& progress, unsigned threads = 0);

}  // namespace tailpack
