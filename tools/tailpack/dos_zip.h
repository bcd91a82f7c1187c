// ZIP archives for the DOS extractor (SFXSTUB.EXE), held to the extractor's own check:
// the freestanding code of tools/dos_extractor that the extractor runs before it writes
// anything, here run on the archive in memory. What it refuses, the packer and `tailpack
// verify` refuse; what it accepts, they accept. Names are taken as DOS takes them, ASCII
// letters upper-cased, and the packer writes them so into the archives it makes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library_io/library_format.h"
#include "tailpack/sfx_archive.h"

namespace tailpack {

// Why the DOS extractor cannot write an entry stored under this name, in words that name
// the part at fault, or nothing when it can. The name is taken as DOS takes it.
std::optional<std::string> DosNameRefusal(const std::string& name);

// The entries of the archive as the DOS extractor will write them (names upper-cased).
// Throws std::runtime_error naming source and every refused entry when the extractor would
// not extract all of the archive, with trailer_size bytes appended behind it, or when the
// archive holds nothing. The bytes may also be a whole self-extracting program (the
// archive behind the extractor): the archive is found from its end, as the extractor
// finds it.
std::vector<ArchiveEntry> CheckDosZip(std::span<const std::uint8_t> zip, const std::filesystem::path& source,
                                      std::size_t trailer_size);

// Unpacks every file entry of an archive that CheckDosZip accepted (with nothing behind
// it, or the whole program), as the extractor unpacks it, and throws std::runtime_error naming source and every entry whose data is
// damaged (its size or CRC is not the one stated).
void CheckDosZipData(std::span<const std::uint8_t> zip, const std::filesystem::path& source);

// The archive, or the whole program, with every entry's name as DOS takes it, in its
// directory record and its local header: what the extractor writes is what the archive
// shows. It must be one that CheckDosZip accepted, as it lies in its file.
Bytes WithDosNames(Bytes zip);

}  // namespace tailpack
