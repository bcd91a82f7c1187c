// Writing an archive's files and directories into the current directory, wherever the
// archive's bytes come from: the file the extractor runs from, or memory.
//
// First every entry is checked against the archive and the disk: a refused entry refuses
// the whole archive, and nothing is written. Then each file is unpacked beside its target
// under a temporary name, checked (its size and CRC; unpacking stops at the size it
// states) and only then renamed over the target. A damaged entry or a full disk leaves no
// file behind and an existing one as it was; the entries after it are still written.
#pragma once

#include <string>
#include <vector>

#include "host_extractor/archive_source.h"

namespace tailpack {

struct ExtractionReport {
  // "NAME: reason" for every entry that refused the archive; then nothing was written.
  std::vector<std::string> refusals;
  // "NAME: reason" for every entry that could not be written.
  std::vector<std::string> failures;

  bool empty = false;  // the archive holds no entries

  bool Complete() const { return refusals.empty() && failures.empty(); }
};

// Without overwrite, anything in the way of a file refuses the archive. Nothing existing
// is ever replaced by a directory. Throws ZipFormatError (zip_directory.h) or
// std::runtime_error when the bytes hold no readable archive; then nothing was written.
// An archive without entries writes nothing and is complete.
ExtractionReport ExtractArchive(ArchiveSource& source, bool overwrite);

// Reads every file entry's data as ExtractArchive does, writing nothing: "NAME: reason"
// for every entry it would not write for damage. Call it on an archive whose entries
// HostArchiveRefusals (entry_check.h) accepts. Throws as ExtractArchive.
std::vector<std::string> DamagedEntries(ArchiveSource& source);

}  // namespace tailpack
