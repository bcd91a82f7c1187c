// ZIP archives for the DOS extractor (SFXSTUB.EXE). It reads the central directory itself:
// no ZIP64, stored and deflated entries only, the end record within the last 64 KB of its
// file, names by the one DOS name rule (dos_extractor/dos_name_rule.h). Before it writes
// anything it checks the whole directory; the packer and `tailpack verify` hold an archive
// to the same checks, so that what they pass extracts whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "extractor/zip_directory.h"
#include "library_io/library_format.h"

namespace tailpack {

// Why the DOS extractor cannot write an entry stored under this name, in words that name
// the part at fault, or nothing when it can.
std::optional<std::string> DosNameRefusal(const std::string& name);

// Throws std::runtime_error naming source and every refused entry when the DOS extractor
// would not extract all of the archive, with trailer_size bytes appended behind it. The
// bytes may also be a whole self-extracting program (the archive behind the extractor):
// the archive is found from its end, as the extractor finds it.
void CheckDosZip(std::span<const std::uint8_t> zip, const std::filesystem::path& source, std::size_t trailer_size);

}  // namespace tailpack
