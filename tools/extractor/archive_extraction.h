// Writing an archive's files and directories into the current directory, wherever the
// archive's bytes come from: the file the extractor runs from, or memory.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "extractor/appended_archive.h"

namespace tailpack {

// Gives a reader before the first entry of the same archive on every call.
using ArchiveOpener = std::function<ArchiveReader()>;

// Checks every entry first, so that a refused archive writes nothing, then writes them.
// Without overwrite, anything in the way of an entry stops the run before the first
// write. Throws std::runtime_error naming the entry or the damage.
void ExtractArchive(const ArchiveOpener& open, bool overwrite);

// A reader of an archive held in memory; the bytes must outlive the reader. Throws
// std::runtime_error when the bytes are no archive.
ArchiveReader OpenArchiveInMemory(std::span<const std::uint8_t> bytes);

}  // namespace tailpack
