/*
 * Checks a ZIP archive against the extractor's rules and joins an extractor, an archive and a
 * trailer into one self-extracting program. CheckZip reads the central directory from memory and
 * gathers every refusal before it throws, so a single message names all the refused entries.
 */
#include "tailpack/sfx_archive.h"

#include <stdexcept>

#include "host_extractor/archive_source.h"
#include "host_extractor/entry_check.h"
#include "host_extractor/sfx_trailer.h"
#include "host_extractor/zip_directory.h"

namespace tailpack {

namespace fs = std::filesystem;

std::vector<ArchiveEntry> CheckZip(std::span<const std::uint8_t> zip, const fs::path& source) {
  MemoryArchive bytes(zip);
  CentralDirectory directory;
  try {
    directory = ReadZipDirectory(bytes);
  } catch (const ZipFormatError& error) {
    throw std::runtime_error(source.string() + ": " + error.what());
  }
  std::string refusals;
  for (const EntryRefusal& refusal : HostArchiveRefusals(directory))
    refusals += "\n  \"" + PrintableName(directory.records[refusal.record].name) + "\": " + refusal.reason;
  if (!refusals.empty()) throw std::runtime_error(source.string() + ": the extractor refuses" + refusals);
  // Checked after the refusals, so an archive with both faults reports its refused entries.
  if (directory.records.empty()) throw std::runtime_error(source.string() + ": the archive holds no entries");
  std::vector<ArchiveEntry> entries;
  for (const ZipRecord& record : directory.records)
    entries.push_back({record.name, IsDirectory(record), IsDirectory(record) ? 0 : record.size});
  return entries;
}

Bytes JoinSfx(const Bytes& stub, const Bytes& zip) {
  Bytes sfx = stub;
  sfx.insert(sfx.end(), zip.begin(), zip.end());
  // The trailer records the stub's size, which is the offset where the archive begins in the
  // joined file.
  const SfxTrailer trailer = EncodeSfxTrailer(stub.size());
  sfx.insert(sfx.end(), trailer.begin(), trailer.end());
  return sfx;
}

}  // namespace tailpack
