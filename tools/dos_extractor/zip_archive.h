// The ZIP archive appended to the extractor's own file. The archive may have
// been appended as it was made, with offsets counted from its own first byte,
// or adjusted to count from the start of the file: its base is found from the
// end-of-central-directory record, which follows the central directory. The
// packer reads an archive in memory the same way, through its own `read`.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_ZIP_ARCHIVE_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_ZIP_ARCHIVE_H_

#include <stdint.h>

#include "extractor_limits.h"
#include "platform/platform.h"

struct ZipArchive;

// Reads `count` bytes at `position` of the file the archive lies in; false unless all
// of them are there.
typedef bool (*ReadArchiveFile)(const ZipArchive& archive, int32_t position, uint8_t* buffer, uint16_t count);

struct ZipArchive {
  ReadArchiveFile read;
  FileHandle file;     // what `read` reads: the extractor's own file,
  const void* memory;  // or the packer's archive in memory
  int32_t size;          // of the file
  int32_t base;              // file position that the archive's offsets count from
  int32_t directory_start;   // file position of the first central directory record
  int32_t directory_end;     // and where the directory ends: the end record
  uint16_t entry_count;      // as the end record states it
};

struct ZipEntry {
  char name[kMaxEntryName + 1];  // zero-terminated; the first kMaxEntryName bytes as DOS takes them
  uint16_t name_length;          // as stored, also when longer than what is kept
  uint16_t made_by;              // high byte the host system (kHostMsDos, kHostUnix...)
  uint16_t flags;
  uint16_t method;  // as stored; the extractor unpacks kMethodStored and kMethodDeflated
  uint16_t dos_time;
  uint16_t dos_date;
  uint32_t crc;
  int32_t compressed_size;
  int32_t size;
  uint32_t external_attributes;
  int32_t local_header;  // file position
};

// Compression methods the extractor unpacks.
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

// Host systems in the high byte of "version made by".
constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kHostUnix = 3;
constexpr uint8_t kHostWindowsNtfs = 10;
constexpr uint8_t kHostNtfs = 11;
constexpr uint8_t kHostVfat = 14;

inline uint8_t HostSystem(const ZipEntry& entry) { return static_cast<uint8_t>(entry.made_by >> 8); }

// Finds the archive in the file that archive->read reads, of archive->size bytes.
// False when there is none, or one this extractor cannot follow: split over disks,
// pointing outside the file, or with a ZIP64 end record.
bool FindZipArchive(ZipArchive* archive);

// Reads the central directory record at *position and moves it to the next one. The
// name is taken as DOS takes it (UpperCaseAsDos).
bool ReadZipEntry(const ZipArchive& archive, int32_t* position, ZipEntry* entry);

// The file position of the entry's data, or -1 when its local header is missing or
// its data does not lie wholly before the central directory.
int32_t EntryDataStart(const ZipArchive& archive, const ZipEntry& entry);

// Whether the low byte of the entry's external attributes holds MS-DOS
// attributes: the archive was made on MS-DOS or Windows (FAT, NTFS, VFAT).
bool MsDosAttributesApply(const ZipEntry& entry);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_ZIP_ARCHIVE_H_
