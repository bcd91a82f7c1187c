#include "tailpack/extractor_archive.h"

#include <stdexcept>
#include <string>

#include "extractor/archive_extraction.h"
#include "extractor/archive_source.h"
#include "extractor/sfx_trailer.h"
#include "tailpack/dos_zip.h"

namespace tailpack {

CheckedArchive CheckForExtractor(Bytes zip, const std::filesystem::path& source, bool dos, bool check_data) {
  if (dos) {
    std::vector<ArchiveEntry> entries = CheckDosZip(zip, source, kSfxTrailerSize);
    if (check_data) CheckDosZipData(zip, source);
    return {WithDosNames(std::move(zip)), std::move(entries)};
  }
  std::vector<ArchiveEntry> entries = CheckZip(zip, source);
  if (check_data) {
    MemoryArchive bytes(zip);
    std::string damaged;
    for (const std::string& line : DamagedEntries(bytes)) damaged += "\n  " + line;
    if (!damaged.empty()) throw std::runtime_error(source.string() + ": the extractor would not write" + damaged);
  }
  return {std::move(zip), std::move(entries)};
}

}  // namespace tailpack
