// Dates, times and attributes of the extracted files, as the archive holds them.
// Each is best effort: a file whose date or attributes cannot be set still holds
// the right data.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_DATES_AND_ATTRIBUTES_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_DATES_AND_ATTRIBUTES_H_

#include "platform/platform.h"
#include "zip_archive.h"

// Gives a file, open after its last write, the entry's date and time. DOS stamps
// a written file with the time of its close unless the date was set since.
inline void RestoreDateTime(FileHandle file, const ZipEntry& entry) {
  FileSetDateTime(file, entry.dos_date, entry.dos_time);
}

// Gives the closed file under its final name the entry's read-only, hidden,
// system and archive attributes, when they are MS-DOS attributes.
void RestoreAttributes(const ZipEntry& entry);

// Clears the attributes of an existing plain file that is to be replaced: DOS
// neither empties nor deletes a read-only file. The archive check has made sure
// that no directory stands where a file goes.
inline void MakeReplaceable(const char* path) { SetFileAttributes(path, 0); }

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_DATES_AND_ATTRIBUTES_H_
