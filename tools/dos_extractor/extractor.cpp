// SFXSTUB.EXE: a self-extracting archive for MS-DOS. Append a ZIP archive to
// it; run, it writes the archive's files into the current directory.
//
//   SFX [-o]     -o overwrites files that exist already
//
// The whole archive is checked before anything is written; one bad entry
// refuses it all. Each file is then written under a temporary name beside its
// target, checked, and only then given its name, so that a damaged entry or a
// full disk leaves no file behind and never replaces a sound one; the other
// entries are still written. Each file keeps its entry's date and time, and its
// MS-DOS attributes when the archive was made on DOS or Windows.
//
// Names are taken as DOS takes them, letters upper-cased, and written, shown and
// checked so. An archive without entries writes nothing and says so.
//
// Exit codes: 0 every entry written; 1 an entry was refused or failed;
// 2 no readable archive behind the program.
#include <stdint.h>

#include "archive_check.h"
#include "crc32.h"
#include "dates_and_attributes.h"
#include "disk_paths.h"
#include "entry_names.h"
#include "inflate.h"
#include "platform/platform.h"
#include "say.h"
#include "stored_copy.h"
#include "zip_archive.h"

namespace {

bool ReadOwnFile(const ZipArchive& archive, int32_t position, uint8_t* buffer, uint16_t count) {
  int32_t reached;
  uint16_t done;
  return FileSeek(archive.file, position, kSeekFromStart, &reached) && reached == position &&
         FileRead(archive.file, buffer, count, &done) && done == count;
}

void SayRefused(const ZipEntry* entry, const char* reason) {
  if (entry != nullptr) Say(entry->name, ": refused, ", reason);
  else Say("Refused, ", reason);
}

bool OverwriteRequested() {
  char tail[128];
  uint16_t length = GetCommandTail(tail, sizeof tail);
  for (uint16_t i = 0; i + 1 < length; ++i)
    if (tail[i] == '-' && (tail[i + 1] == 'o' || tail[i + 1] == 'O') &&
        (i + 2 == length || tail[i + 2] == ' '))
      return true;
  return false;
}

// The entry's data into the open file; false when it is damaged or the disk is full.
bool WriteData(const ZipArchive& archive, const ZipEntry& entry, FileHandle out) {
  int32_t data = EntryDataStart(archive, entry);
  int32_t reached;
  if (data < 0 || !FileSeek(archive.file, data, kSeekFromStart, &reached) || reached != data) return false;
  Crc32 crc;
  int32_t written = entry.size;
  bool copied = entry.method == kMethodStored
                    ? CopyStored(archive.file, entry.size, out, &crc)
                    : Inflate(archive.file, entry.compressed_size, entry.size, out, &crc, &written);
  return copied && written == entry.size && crc.Result() == entry.crc;
}

// Writes one file entry beside its target under a temporary name, then gives
// it the target's name, replacing an existing file. On failure the temporary
// file is removed and whatever stood there stays.
const char* WriteFile(const ZipArchive& archive, const ZipEntry& entry, uint16_t length, bool exists) {
  // The directory part of the path, and room for the name DOS makes up.
  char temporary[kMaxEntryName + 16] = ".\\";
  uint16_t directory = length;
  while (directory > 0 && entry.name[directory - 1] != '\\') --directory;
  if (directory > 0) {
    for (uint16_t i = 0; i < directory; ++i) temporary[i] = entry.name[i];
    temporary[directory] = 0;
  }
  FileHandle out;
  if (!FileCreateTemporary(temporary, &out)) return "cannot create file";
  bool sound = WriteData(archive, entry, out);
  if (sound) RestoreDateTime(out, entry);
  bool closed = FileClose(out);
  const char* failure = nullptr;
  if (!sound) {
    failure = "damaged data or disk full";
  } else if (!closed) {
    failure = "cannot close file";
  } else {
    if (exists) MakeReplaceable(entry.name);
    if ((exists && !FileDelete(entry.name)) || !FileRename(temporary, entry.name)) failure = "cannot replace file";
  }
  if (failure != nullptr) FileDelete(temporary);
  return failure;
}

[[noreturn]] void NoArchive(const char* path) {
  Say(path, ": no readable archive");
  ExitProgram(2);
}

bool ExtractAll(const ZipArchive& archive, bool overwrite) {
  bool all_written = true;
  int32_t position = archive.directory_start;
  ZipEntry entry;
  for (uint16_t i = 0; i < archive.entry_count; ++i) {
    if (!ReadZipEntry(archive, &position, &entry)) return false;
    bool directory = IsDirectoryEntry(entry);
    uint16_t length = ToDosPath(entry.name);
    MakeParentDirectories(entry.name);
    // The check has made sure that whatever exists under the name is of the
    // entry's kind.
    bool exists = FindFirstEntry(entry.name, kAttributeHidden | kAttributeSystem | kAttributeDirectory);
    if (directory) {
      if (!exists && !MakeDirectory(entry.name)) {
        Say(entry.name, ": cannot create directory");
        all_written = false;
      }
      continue;
    }
    if (exists && !overwrite) {
      Say(entry.name, ": exists, not overwritten (use -o)");
      all_written = false;
      continue;
    }
    Say("  Extracting ", entry.name);
    if (const char* failure = WriteFile(archive, entry, length, exists)) {
      Say(entry.name, ": ", failure);
      all_written = false;
    } else {
      RestoreAttributes(entry);
    }
  }
  return all_written;
}

}  // namespace

[[noreturn]] void ProgramMain() {
  PrepareCrc32();
  bool overwrite = OverwriteRequested();
  char path[128];
  uint16_t length = GetOwnPath(path, sizeof path - 1);
  path[length] = 0;
  ZipArchive archive{};
  archive.read = ReadOwnFile;
  if (!FileOpenRead(path, &archive.file) || !FileSeek(archive.file, 0, kSeekFromEnd, &archive.size) ||
      !FindZipArchive(&archive))
    NoArchive(path);
  switch (CheckArchive(archive, CheckCalls{DiskRefusal, SayRefused})) {
    case ArchiveVerdict::kUnreadable: NoArchive(path);
    case ArchiveVerdict::kRefused:
      Say("Nothing extracted.");
      ExitProgram(1);
    case ArchiveVerdict::kAcceptable: break;
  }
  if (archive.entry_count == 0) Say("The archive holds no files: nothing to extract.");
  bool all_written = ExtractAll(archive, overwrite);
  FileClose(archive.file);
  ExitProgram(all_written ? 0 : 1);
}
