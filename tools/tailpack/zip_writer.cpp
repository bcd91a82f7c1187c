/*
 * Builds a ZIP archive in memory from a directory tree. ListFiles collects and sorts the entries.
 * DoInOrder then runs pack, which compresses regular files, and add, which appends each local
 * header and its data to zip and collects the matching directory record in records. The records
 * and the end record are appended last. Every offset and size is 32 bits and the entry count 16
 * bits, so each limit is checked before the bytes that would pass it are written.
 */
#include "tailpack/zip_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "host_extractor/zip_directory.h"
#include "tailpack/ordered_work.h"
#include "tailpack/zip_entry_fields.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// "Version made by": the host system in the high byte, ZIP 2.0 in the low one.
constexpr std::uint16_t kMadeOnDos = 0x0014;
// High byte 3 is Unix and 0 is DOS; low byte 0x14 is 20, read as version 2.0.
constexpr std::uint16_t kMadeOnUnix = 0x0314;
// "Version needed": 2.0 for deflate, 1.0 for what is stored.
constexpr std::uint16_t kNeedsDeflate = 20;
constexpr std::uint16_t kNeedsStored = 10;
// The extended timestamp field with the modification time alone.
constexpr std::uint16_t kTimestampField = 0x5455;
constexpr std::uint8_t kModificationTime = 0x01;
// Sizes and offsets are 32-bit fields; with no ZIP64 records, nothing may lie past this.
constexpr std::uint64_t kMaxZipSize = std::numeric_limits<std::uint32_t>::max();
// The end record counts entries in 16 bits.
constexpr std::size_t kMaxEntries = std::numeric_limits<std::uint16_t>::max();

struct SourceFile {
  fs::path relative;
  // Filled by lstat, so a symbolic link shows up as a link, not as its target, and ListFiles
  // rejects it.
  struct stat status {};
  bool Regular() const { return S_ISREG(status.st_mode); }
};

// What the local header and the directory record of an entry both hold.
struct EntryFields {
  std::string name;
  std::uint16_t made_by = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  DosDateTime stamp;
  std::uint32_t crc = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t size = 0;
  std::uint32_t external_attributes = 0;
  Bytes extra;
};

// Little-endian: 0x1234 is written as 34 12.
void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
// Low half first: 0x12345678 is written as 78 56 34 12.
void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The fields from "version needed" to the extra field's length, the same in both headers.
void PutCommonFields(Bytes& out, const EntryFields& entry) {
  Put16(out, entry.method == kMethodDeflated ? kNeedsDeflate : kNeedsStored);
  Put16(out, entry.flags);
  Put16(out, entry.method);
  Put16(out, entry.stamp.time);
  Put16(out, entry.stamp.date);
  Put32(out, entry.crc);
  Put32(out, entry.compressed_size);
  Put32(out, entry.size);
  Put16(out, static_cast<std::uint32_t>(entry.name.size()));
  Put16(out, static_cast<std::uint32_t>(entry.extra.size()));
}

void PutLocalHeader(Bytes& out, const EntryFields& entry) {
  Put32(out, kLocalHeaderSignature);
  PutCommonFields(out, entry);
  out.insert(out.end(), entry.name.begin(), entry.name.end());
  out.insert(out.end(), entry.extra.begin(), entry.extra.end());
}

// local_header is the local header's offset in zip; zip starts at the archive's first byte, so
// this is also its offset in the finished file.
void PutDirectoryRecord(Bytes& out, const EntryFields& entry, std::uint32_t local_header) {
  Put32(out, kDirectoryRecordSignature);
  Put16(out, entry.made_by);
  PutCommonFields(out, entry);
  Put16(out, 0);  // comment length
  Put16(out, 0);  // disk
  Put16(out, 0);  // internal attributes
  Put32(out, entry.external_attributes);
  Put32(out, local_header);
  out.insert(out.end(), entry.name.begin(), entry.name.end());
  out.insert(out.end(), entry.extra.begin(), entry.extra.end());
}

// entries goes into both counts, the count on this disk and the total, because everything is on
// one disk.
void PutEndRecord(Bytes& out, std::size_t entries, std::uint32_t directory, std::uint32_t directory_size) {
  Put32(out, kEndRecordSignature);
  Put16(out, 0);  // this disk
  Put16(out, 0);  // the directory's disk
  Put16(out, static_cast<std::uint32_t>(entries));
  Put16(out, static_cast<std::uint32_t>(entries));
  Put32(out, directory_size);
  Put32(out, directory);
  Put16(out, 0);  // comment length
}

std::vector<SourceFile> ListFiles(const fs::path& directory) {
  std::vector<SourceFile> files;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(directory)) {
    // The name is taken relative to the directory, but lstat needs the full path.
    SourceFile file{item.path().lexically_relative(directory)};
    if (::lstat(item.path().c_str(), &file.status) != 0)
      throw std::runtime_error(item.path().string() + ": cannot be read");
    if (!file.Regular() && !S_ISDIR(file.status.st_mode))
      throw std::runtime_error(item.path().string() + ": only directories and regular files can be packed");
    files.push_back(std::move(file));
  }
  // Sorting by path makes the order independent of the directory iterator. A directory comes
  // before its contents, because a path sorts before the longer paths it is a prefix of.
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
  // An archive without entries is no ZIP archive to the extractors' readers.
  if (files.empty()) throw std::runtime_error(directory.string() + ": empty directory, nothing to pack");
  if (files.size() > kMaxEntries)
    throw std::runtime_error(directory.string() + ": " + std::to_string(files.size()) +
                             " files and directories; a ZIP archive holds at most " + std::to_string(kMaxEntries));
  return files;
}

// Everything but the data's own fields: name, system, attributes, date and time.
EntryFields DescribedEntry(const SourceFile& file, const ZipOptions& options) {
  // generic_string uses '/' separators, the form of the names in options.hidden.
  const std::string relative = file.relative.generic_string();
  const bool directory = !file.Regular();
  EntryFields entry;
  // Directories get a trailing '/'. The hidden lookup uses the name before upper-casing and
  // without that slash.
  entry.name = (options.dos ? DosStoredName(relative) : relative) + (directory ? "/" : "");
  entry.stamp = ToDosDateTime(file.status.st_mtime);
  if (options.dos) {
    entry.made_by = kMadeOnDos;
    entry.external_attributes = DosAttributes(directory, file.status.st_mode, options.hidden.contains(relative));
    return entry;
  }
  entry.made_by = kMadeOnUnix;
  // The Unix mode goes in the upper 16 bits, so a regular file with mode 0100644 gives 0x81A40000.
  entry.external_attributes = static_cast<std::uint32_t>(file.status.st_mode) << 16;
  if (std::any_of(entry.name.begin(), entry.name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    entry.flags = kFlagUtf8Name;
  // The exact time, in UTC, beside the DOS date and time in local time.
  const auto seconds = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp<std::int64_t>(
      file.status.st_mtime, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
  // Extra field: tag 0x5455, data length 5 (one flag byte and four time bytes), nine bytes in all.
  // The time is clamped to the signed 32-bit range before being stored as unsigned.
  Put16(entry.extra, kTimestampField);
  Put16(entry.extra, 5);
  entry.extra.push_back(kModificationTime);
  Put32(entry.extra, seconds);
  return entry;
}

}  // namespace

Bytes ZipDirectory(const fs::path& directory, const ZipOptions& options, const ProgressCallback& progress) {
  const std::vector<SourceFile> files = ListFiles(directory);
  // total counts only regular files' sizes, the same measure add adds to done, so progress ends at
  // done == total.
  std::uint64_t total = 0;
  for (const SourceFile& file : files)
    if (file.Regular()) total += static_cast<std::uint64_t>(file.status.st_size);

  Bytes zip;
  Bytes records;
  std::uint64_t done = 0;
  // pack reads only files and options, which add never changes. Directories yield an empty
  // PackedFile: no data, size 0.
  const auto pack = [&](std::size_t i) {
    const SourceFile& file = files[i];
    if (!file.Regular()) return PackedFile{};
    return PackFile(directory / file.relative, static_cast<std::uint64_t>(file.status.st_size), options.compression,
                    options.whole_file_limit);
  };
  // add alone writes to zip, records and done, so the archive's layout follows the order DoInOrder
  // calls it in.
  const auto add = [&](std::size_t i, PackedFile packed) {
    EntryFields entry = DescribedEntry(files[i], options);
    // Checked before anything is written: the file's original size, and the end of this entry's
    // data, must both fit 32 bits. The second also keeps the next local header's offset
    // representable.
    if (packed.size > kMaxZipSize ||
        zip.size() + kLocalHeaderSize + entry.name.size() + entry.extra.size() + packed.data.size() > kMaxZipSize)
      throw std::runtime_error(directory.string() + ": the archive would pass 4 GB at " +
                               (directory / files[i].relative).string() + ", more than a ZIP archive holds");
    entry.method = packed.method;
    entry.crc = packed.crc;
    entry.compressed_size = static_cast<std::uint32_t>(packed.data.size());
    entry.size = static_cast<std::uint32_t>(packed.size);
    // The offset is read before the header is appended, so it points at the header's signature.
    const auto local_header = static_cast<std::uint32_t>(zip.size());
    PutLocalHeader(zip, entry);
    zip.insert(zip.end(), packed.data.begin(), packed.data.end());
    PutDirectoryRecord(records, entry, local_header);
    done += packed.size;
    if (progress) progress(done, total);
  };
  DoInOrder<PackedFile>(files.size(), options.threads, pack, add);

  // The local data has already been checked; this adds the directory records and the end record to
  // it.
  if (zip.size() + records.size() + kEndRecordSize > kMaxZipSize)
    throw std::runtime_error(directory.string() + ": the archive would pass 4 GB, more than a ZIP archive holds");
  // This offset fits 32 bits because the check just above covered it.
  const auto directory_start = static_cast<std::uint32_t>(zip.size());
  zip.insert(zip.end(), records.begin(), records.end());
  PutEndRecord(zip, files.size(), directory_start, static_cast<std::uint32_t>(records.size()));
  return zip;
}

}  // namespace tailpack
