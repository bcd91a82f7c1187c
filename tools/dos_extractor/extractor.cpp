// SFXSTUB.EXE: a self-extracting archive for MS-DOS. Append a ZIP archive to
// it; run, it writes the archive's files into the current directory.
//
//   SFX [-o]     -o overwrites files that exist already
//
// Exit codes: 0 every entry written; 1 an entry was refused or failed;
// 2 no readable archive behind the program.
#include <stdint.h>

#include "crc32.h"
#include "dates_and_attributes.h"
#include "entry_names.h"
#include "inflate.h"
#include "library/bounded_string.h"
#include "platform/platform.h"
#include "stored_copy.h"
#include "zip_archive.h"

namespace {

constexpr FileHandle kStandardOutput = 1;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;

void Say(const char* a, const char* b = "", const char* c = "") {
  BoundedString<160> line{};
  Append(line, a);
  Append(line, b);
  Append(line, c);
  Append(line, "\r\n");
  uint16_t done;
  FileWrite(kStandardOutput, line.chars, line.length, &done);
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

// Writes one file entry; on failure no partial file is left behind.
const char* WriteFile(const ZipArchive& archive, const ZipEntry& entry) {
  if (entry.flags & kFlagEncrypted) return "encrypted";
  if (entry.method != kMethodStored && entry.method != kMethodDeflated) return "unsupported compression";
  if (entry.compressed_size < 0 || entry.size < 0 || !SeekEntryData(archive, entry))
    return "damaged archive";
  FileHandle out;
  if (!FileCreate(entry.name, &out)) return "cannot create file";
  Crc32 crc;
  int32_t written = entry.size;
  bool copied = entry.method == kMethodStored
                    ? entry.compressed_size == entry.size &&
                          CopyStored(archive.file, entry.size, out, &crc)
                    : Inflate(archive.file, entry.compressed_size, entry.size, out, &crc, &written);
  if (copied) RestoreDateTime(out, entry);
  bool closed = FileClose(out);
  const char* failure = nullptr;
  if (!copied) failure = "damaged data or disk full";
  else if (!closed) failure = "cannot close file";
  else if (written != entry.size || crc.Result() != entry.crc) failure = "damaged data";
  if (failure != nullptr) FileDelete(entry.name);
  return failure;
}

[[noreturn]] void NoArchive(const char* path) {
  Say(path, ": no readable archive");
  ExitProgram(2);
}

// Checks every name first, so that an archive with a bad name writes nothing.
bool NamesAcceptable(const ZipArchive& archive, const char* path) {
  bool acceptable = true;
  int32_t position = archive.directory_start;
  ZipEntry entry;
  for (uint16_t i = 0; i < archive.entry_count; ++i) {
    if (!ReadZipEntry(archive, &position, &entry)) NoArchive(path);
    if (const char* refusal = EntryNameRefusal(entry)) {
      Say(entry.name, ": refused, ", refusal);
      acceptable = false;
    }
  }
  return acceptable;
}

bool ExtractAll(const ZipArchive& archive, bool overwrite) {
  bool all_written = true;
  int32_t position = archive.directory_start;
  ZipEntry entry;
  for (uint16_t i = 0; i < archive.entry_count; ++i) {
    if (!ReadZipEntry(archive, &position, &entry)) return false;
    bool directory = ToDosPath(entry.name);
    MakeParentDirectories(entry.name);
    if (directory) {
      if (!FindFirstEntry(entry.name, kAttributeDirectory) && !MakeDirectory(entry.name)) {
        Say(entry.name, ": cannot create directory");
        all_written = false;
      }
      continue;
    }
    if (!overwrite && FindFirstEntry(entry.name, 0x3F)) {
      Say(entry.name, ": exists, not overwritten (use -o)");
      all_written = false;
      continue;
    }
    if (overwrite) MakeReplaceable(entry.name);
    Say("  Extracting ", entry.name);
    if (const char* failure = WriteFile(archive, entry)) {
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
  FileHandle file;
  ZipArchive archive;
  if (!FileOpenRead(path, &file) || !FindZipArchive(file, &archive)) NoArchive(path);
  if (!NamesAcceptable(archive, path)) {
    Say("Nothing extracted.");
    ExitProgram(1);
  }
  bool all_written = ExtractAll(archive, overwrite);
  FileClose(file);
  ExitProgram(all_written ? 0 : 1);
}
