// The check of a whole archive before anything is written: every entry by its
// directory record (name, kind, method, encryption, where its data lies), two
// entries that would land in one file, or a file and a directory of one name, a
// directory that holds more or fewer entries than the end record states, and
// what the disk already holds (a device of the name, a plain file where a
// directory belongs, a directory where a file belongs). The extractor runs it on
// its own archive; the packer runs the same code on an archive in memory, without
// a disk to ask.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_ARCHIVE_CHECK_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_ARCHIVE_CHECK_H_

#include <stdint.h>

#include "zip_archive.h"

enum class ArchiveVerdict { kAcceptable, kRefused, kUnreadable };

// What the check asks of the program that runs it.
struct CheckCalls {
  // Why the disk stands against the DOS path (disk_paths.h), or nullptr; no disk is
  // asked when it is nullptr itself.
  const char* (*disk_refusal)(char* path, uint16_t length, bool directory);
  // Told of every refused entry (its name as DOS takes it), or of the archive as a
  // whole (entry nullptr).
  void (*refused)(const ZipEntry* entry, const char* reason);
};

// Checks the archive; every refused entry is told on its own.
ArchiveVerdict CheckArchive(const ZipArchive& archive, const CheckCalls& calls);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_ARCHIVE_CHECK_H_
