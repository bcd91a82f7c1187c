// Whole-file reading and all-or-nothing writing for the tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "library_io/library_format.h"

namespace tailpack {

// Throws std::runtime_error naming the file when it cannot be read ("PATH does not exist").
Bytes ReadFileBytes(const std::filesystem::path& path);

// Writes a temporary file beside path and renames it over path, so that a failure never
// leaves a partly written file. permissions, when given, are set on the new file.
void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::optional<std::filesystem::perms> permissions = {});

}  // namespace tailpack
