// A product's folder checked before it is packed, so that one run names everything in it
// that cannot go into the product's archive.
#pragma once

#include <filesystem>

namespace tailpack {

// Throws std::runtime_error naming the folder and, a line each, every entry that cannot be
// packed: symbolic links and other special files, and with dos set every name that the
// DOS extractor refuses, with a name that would fit.
void CheckProductFolder(const std::filesystem::path& folder, bool dos);

}  // namespace tailpack
