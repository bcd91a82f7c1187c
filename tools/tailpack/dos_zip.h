// ZIP archives for the DOS extractor (SFXSTUB.EXE). It reads the central directory itself:
// no ZIP64, stored and deflated entries only, the end record within the last 64 KB of its
// file, names of at most 79 characters that it writes as DOS paths unchanged. The packer
// reads an archive the same way and refuses what the extractor could not write.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "library/library_format.h"

namespace tailpack {

// Why the DOS extractor cannot write an entry stored under this name ('/' between
// components, a trailing '/' for a directory), or nothing when every component is an
// upper-case 8.3 DOS name.
std::optional<std::string> DosNameRefusal(std::string_view name);

// Throws std::runtime_error naming source and every refused entry when the DOS extractor
// would not extract all of the archive, with trailer_size bytes appended behind it.
void CheckDosZip(const Bytes& zip, const std::filesystem::path& source, std::size_t trailer_size);

}  // namespace tailpack
