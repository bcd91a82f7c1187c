// The check of a whole archive before anything is written: every entry by its
// directory record (name, kind, method, encryption, where its data lies), two
// entries that would land in one file, or a file and a directory of one name,
// and what the disk already holds (a device of the name, a plain file where a
// directory belongs, a directory where a file belongs).
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_ARCHIVE_CHECK_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_ARCHIVE_CHECK_H_

#include "zip_archive.h"

enum class ArchiveVerdict { kAcceptable, kRefused, kUnreadable };

// Checks the archive; every refused entry is reported on a line of its own.
ArchiveVerdict CheckArchive(const ZipArchive& archive);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_ARCHIVE_CHECK_H_
