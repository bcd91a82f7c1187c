/*
 * Builds the self-extracting program and holds its archive to the check of the extractor that will
 * read it. For DOS the whole joined program is checked, then given upper-cased names. Otherwise
 * the archive alone is checked and joined unchanged.
 */
#include "tailpack/extractor_archive.h"

#include <stdexcept>
#include <string>

#include "host_extractor/archive_extraction.h"
#include "host_extractor/archive_source.h"
#include "tailpack/dos_zip.h"

namespace tailpack {

SelfExtractor MakeSelfExtractor(const Bytes& stub, const Bytes& zip, const std::filesystem::path& source, bool dos,
                                bool check_data) {
  if (dos) {
    // The program is joined before the check, so the DOS check finds the archive from the
    // program's end. The trailer is already inside the program, so trailer_size is 0.
    Bytes program = JoinSfx(stub, zip);
    std::vector<ArchiveEntry> entries = CheckDosZip(program, source, 0);
    if (check_data) CheckDosZipData(program, source);
    return {WithDosNames(std::move(program)), std::move(entries)};
  }
  std::vector<ArchiveEntry> entries = CheckZip(zip, source);
  if (check_data) {
    MemoryArchive bytes(zip);
    std::string damaged;
    for (const std::string& line : DamagedEntries(bytes)) damaged += "\n  " + line;
    if (!damaged.empty()) throw std::runtime_error(source.string() + ": the extractor would not write" + damaged);
  }
  return {JoinSfx(stub, zip), std::move(entries)};
}

}  // namespace tailpack
