// ZIP archives of a directory's files, for either extractor. The files are packed on
// several threads; the archive is the same byte for byte however many there are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "library_io/library_format.h"
#include "tailpack/file_deflate.h"
#include "tailpack/progress.h"

namespace tailpack {

struct ZipOptions {
  Compression compression = Compression::kBest;
  // Entries as made on MS-DOS, for the DOS extractor: names with upper-case letters,
  // MS-DOS attributes. Otherwise as made on Unix, with the files' modes and their exact
  // modification times (an extended timestamp field), for the host extractor.
  bool dos = false;
  // Names relative to the directory, '/' between components, whose entries get the
  // hidden attribute (MS-DOS entries only).
  std::set<std::string> hidden;
  unsigned threads = 0;  // 0: one per core
  std::uint64_t whole_file_limit = kWholeFileLimit;
};

// The directories and regular files under directory, in name order, as a ZIP archive.
// progress counts the bytes of the files packed so far. Throws std::runtime_error naming
// the file at fault (one that is neither a directory nor a regular file, an unreadable
// one) or the limit passed (4 GB, 65535 entries: no ZIP64 extensions are written).
Bytes ZipDirectory(const std::filesystem::path& directory, const ZipOptions& options = {},
                   const ProgressCallback& progress = {});

}  // namespace tailpack
