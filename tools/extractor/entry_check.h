// The archive entries an extractor writes: regular files and directories whose names stay
// inside the current directory. The packer refuses the same entries, so that a product it
// makes always extracts.
#pragma once

#include <optional>
#include <string>

struct archive_entry;

namespace tailpack {

// Why the entry must not be written, or nothing when it may be.
std::optional<std::string> EntryRefusal(archive_entry* entry);

}  // namespace tailpack
