// The archive that a self-extracting program carries, held to the check of the extractor
// that will unpack it and nothing else: the DOS extractor's own (dos_zip.h) for MS-DOS,
// the host extractor's (sfx_archive.h) otherwise. `tailpack sfx` and `build` take their
// archives through here.
#pragma once

#include <filesystem>
#include <vector>

#include "library_io/library_format.h"
#include "tailpack/sfx_archive.h"

namespace tailpack {

struct SelfExtractor {
  Bytes program;  // the stub, the archive (for MS-DOS with the names as DOS takes them), the trailer
  std::vector<ArchiveEntry> entries;
};

// The stub followed by the archive and the trailer (JoinSfx). Throws std::runtime_error
// naming source when the extractor would not extract the whole archive; the DOS extractor's
// check runs on the whole program, as the extractor finds the archive in its own file. With
// check_data, for an archive read from a file rather than made here, each entry's data is
// unpacked too and must have the size and CRC its entry states.
SelfExtractor MakeSelfExtractor(const Bytes& stub, const Bytes& zip, const std::filesystem::path& source, bool dos,
                                bool check_data);

}  // namespace tailpack
