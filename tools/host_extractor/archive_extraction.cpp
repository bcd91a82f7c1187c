#include "host_extractor/archive_extraction.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_extractor/archive_error.h"
#include "host_extractor/entry_check.h"
#include "host_extractor/output_file.h"
#include "host_extractor/zip_directory.h"
#include "host_extractor/interrupt_cleanup.h"

namespace tailpack {
namespace {

// The file that an interrupt removes, for as long as the object lives.
class NotedFile {
 public:
  explicit NotedFile(const std::string& path) { NoteFileBeingWritten(path.c_str()); }
  ~NotedFile() { NoteFileBeingWritten(nullptr); }
  NotedFile(const NotedFile&) = delete;
  NotedFile& operator=(const NotedFile&) = delete;
};

std::vector<std::string> Components(const ZipRecord& record) {
  std::vector<std::string> components;
  const std::string name = ComparableName(record.name);
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    components.push_back(name.substr(start, slash - start));
    start = slash + 1;
  }
  return components;
}

std::string Line(const ZipRecord& record, const std::string& reason) {
  return PrintableName(record.name) + ": " + reason;
}

// What lies in the way of writing the entry, asked of the disk without following links.
std::string DiskRefusal(const ZipRecord& record, bool overwrite) {
  const std::vector<std::string> components = Components(record);
  std::string path;
  for (std::size_t i = 0; i < components.size(); ++i) {
    path += (i == 0 ? "" : "/") + components[i];
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return "";  // nothing there, nor below
    const bool last = i + 1 == components.size();
    if (S_ISDIR(status.st_mode)) {
      if (last && !IsDirectory(record)) return "a directory is in the way of this file";
      continue;
    }
    const char* what = S_ISLNK(status.st_mode) ? "a symbolic link" : "a file";
    if (!last) return std::string(what) + " \"" + PrintableName(path) + "\" is where the archive has a directory";
    if (IsDirectory(record)) return std::string(what) + " is in the way of this directory (none is replaced by one)";
    if (!overwrite) return "already exists (-o overwrites)";
  }
  return "";
}

std::string ErrorText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void SetTimes(int fd, archive_entry* entry) {
  if (!archive_entry_mtime_is_set(entry)) return;
  const timespec mtime{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
  const timespec times[2] = {mtime, mtime};
  ::futimens(fd, times);
}

// Reads the entry's data from libarchive into put, in blocks, checking it as it goes: never
// more than the size the entry states, and in the end its size and CRC. Gives the reason
// it failed (put's own, or damage), or "".
std::string ReadData(archive* reader, const ZipRecord& record, bool& reader_lost,
                     const std::function<std::string(const char*, std::size_t)>& put) {
  std::vector<char> buffer(1 << 16);
  std::uint64_t written = 0;
  uLong crc = crc32(0, nullptr, 0);
  for (;;) {
    const la_ssize_t got = archive_read_data(reader, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      reader_lost = got == ARCHIVE_FATAL;
      return "damaged data: " + ArchiveErrorText(reader);
    }
    const auto count = static_cast<std::uint64_t>(got);
    // A bomb ends here: never more than the size the entry states.
    if (count > record.size - written)
      return "damaged data: more than the " + std::to_string(record.size) + " bytes it states";
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(count));
    if (std::string failure = put(buffer.data(), static_cast<std::size_t>(count)); !failure.empty()) return failure;
    written += count;
  }
  if (written != record.size)
    return "damaged data: cut short after " + std::to_string(written) + " of " + std::to_string(record.size) + " bytes";
  if (crc != record.crc) return "damaged data: its CRC does not match";
  return "";
}

// Unpacks the entry's data into a temporary file and renames it over the target; on any
// failure nothing is left. Gives the reason it failed, or "".
std::string WriteFile(archive* reader, archive_entry* entry, const ZipRecord& record, bool overwrite,
                      bool& reader_lost) {
  const std::vector<std::string> components = Components(record);
  const UniqueFd directory = OpenDirectory(components, components.size() - 1);
  if (directory.get() < 0) return ErrorText("cannot make its directory");
  const auto mode = static_cast<mode_t>(archive_entry_perm(entry) & 0777);
  TemporaryFile file(directory.get(), mode);
  if (file.fd() < 0) return ErrorText("cannot create a file beside it");
  // An interrupt removes it; once renamed or removed, nothing is noted any more.
  std::string noted_path;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) noted_path += components[i] + "/";
  noted_path += file.name();
  const NotedFile noted(noted_path);

  const std::string failure = ReadData(reader, record, reader_lost, [&](const char* bytes, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
      const ssize_t put = ::write(file.fd(), bytes + done, count - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return ErrorText("cannot write");
      done += static_cast<std::size_t>(put);
    }
    return std::string();
  });
  if (!failure.empty()) return failure;
  SetTimes(file.fd(), entry);
  // A file that replaces another is on the disk before the old one goes.
  struct stat existing {};
  if (::fstatat(directory.get(), components.back().c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      ::fsync(file.fd()) != 0)
    return ErrorText("cannot write");
  if (!file.Close()) return ErrorText("cannot write");
  if (!file.RenameTo(components.back(), overwrite))
    return errno == EEXIST ? "already exists (-o overwrites)" : ErrorText("cannot put it in place");
  return "";
}

std::string MakeDirectory(const ZipRecord& record) {
  const std::vector<std::string> components = Components(record);
  if (OpenDirectory(components, components.size()).get() < 0)
    return errno == ENOTDIR || errno == ELOOP ? "a file is in the way of this directory (none is replaced by one)"
                                              : ErrorText("cannot make it");
  return "";
}

using RecordsByName = std::map<std::string, std::vector<std::size_t>>;

// The first record of the name that libarchive read and that is not done yet.
std::optional<std::size_t> NextRecord(const RecordsByName& by_name, const char* name, const std::vector<bool>& done) {
  const auto found = name != nullptr ? by_name.find(ComparableName(name)) : by_name.end();
  if (found == by_name.end()) return std::nullopt;
  for (const std::size_t index : found->second)
    if (!done[index]) return index;
  return std::nullopt;
}

ExtractionReport Refuse(const CentralDirectory& directory, bool overwrite) {
  ExtractionReport report;
  std::vector<bool> refused(directory.records.size());
  for (const EntryRefusal& refusal : HostArchiveRefusals(directory)) {
    report.refusals.push_back(Line(directory.records[refusal.record], "refused, " + refusal.reason));
    refused[refusal.record] = true;
  }
  for (std::size_t i = 0; i < directory.records.size(); ++i) {
    if (refused[i]) continue;
    const std::string reason = DiskRefusal(directory.records[i], overwrite);
    if (!reason.empty()) report.refusals.push_back(Line(directory.records[i], reason));
  }
  return report;
}

// UTF-8 as the locale of the calling thread while it lives: libarchive gives names in the
// locale's characters, and names flagged as UTF-8 are written as stored whatever the
// user's locale (sfx_stub sets it for the whole program; a packer checking the data reads
// the names the same way).
class Utf8Names {
 public:
  Utf8Names() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
    if (utf8_ != locale_t{}) previous_ = ::uselocale(utf8_);
  }
  ~Utf8Names() {
    if (utf8_ == locale_t{}) return;
    ::uselocale(previous_);
    ::freelocale(utf8_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t utf8_;
  locale_t previous_{};
};

// What is done with each entry that libarchive reads and that is matched to its record;
// gives the reason it failed, or "".
using EntryVisit =
    std::function<std::string(archive* reader, archive_entry* entry, const ZipRecord& record, bool& reader_lost)>;

// Reads the archive's entries with libarchive and hands each to visit, matched to its
// record by name. Gives a line for every entry that failed or that libarchive never read.
std::vector<std::string> ReadEntries(ArchiveSource& source, const CentralDirectory& directory, const EntryVisit& visit) {
  std::vector<std::string> failures;
  const Utf8Names utf8_names;
  // libarchive reads the entries up to the end record; a long comment behind it would hide
  // the record from its search.
  const std::uint64_t visible = directory.end_record + kEndRecordSize;
  ArchiveReader reader = source.Open(visible);
  // A directory may be in the archive more than once; every other name once. libarchive
  // names an entry as the extractor does, or by its stored bytes: both find it.
  RecordsByName by_name;
  for (std::size_t i = 0; i < directory.records.size(); ++i) {
    const ZipRecord& record = directory.records[i];
    by_name[ComparableName(record.name)].push_back(i);
    if (record.stored_name != record.name) by_name[ComparableName(record.stored_name)].push_back(i);
  }
  std::vector<bool> done(directory.records.size());

  std::size_t headers = 0;  // read so far, to find the place again after a fatal error
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    ++headers;
    bool reader_lost = status == ARCHIVE_FATAL;
    if (status >= ARCHIVE_WARN) {
      // libarchive's entry is matched to its record by name. What is written where, and
      // the size and CRC it must have, are the record's; the data, time and permissions
      // come from libarchive.
      // Its name in the locale's characters, or UTF-8 where the locale has none for it.
      std::optional<std::size_t> index = NextRecord(by_name, archive_entry_pathname(entry), done);
      if (!index) index = NextRecord(by_name, archive_entry_pathname_utf8(entry), done);
      if (index) {
        const ZipRecord& record = directory.records[*index];
        done[*index] = true;
        if (const std::string failure = visit(reader.get(), entry, record, reader_lost); !failure.empty())
          failures.push_back(Line(record, failure));
      }
    }
    if (reader_lost) {
      // A fresh reader, past the entry that broke the last one; when it cannot get there,
      // the entries behind are reported as not found.
      try {
        reader = source.Open(visible);
      } catch (const std::runtime_error&) {
        break;
      }
      std::size_t skipped = 0;
      while (skipped < headers && archive_read_next_header(reader.get(), &entry) >= ARCHIVE_WARN) ++skipped;
      if (skipped < headers) break;
    }
  }
  for (std::size_t i = 0; i < directory.records.size(); ++i)
    if (!done[i]) failures.push_back(Line(directory.records[i], "damaged archive, entry not found"));
  return failures;
}

}  // namespace

ExtractionReport ExtractArchive(ArchiveSource& source, bool overwrite) {
  const CentralDirectory directory = ReadZipDirectory(source);
  ExtractionReport report = Refuse(directory, overwrite);
  report.empty = directory.records.empty();
  if (!report.refusals.empty() || report.empty) return report;

  std::vector<std::pair<std::vector<std::string>, timespec>> directory_times;
  report.failures = ReadEntries(source, directory, [&](archive* reader, archive_entry* entry, const ZipRecord& record,
                                                       bool& reader_lost) {
    if (!IsDirectory(record)) return WriteFile(reader, entry, record, overwrite, reader_lost);
    std::string failure = MakeDirectory(record);
    if (failure.empty() && archive_entry_mtime_is_set(entry))
      directory_times.push_back({Components(record), {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}});
    return failure;
  });
  // Last, as writing into a directory changes its time.
  for (const auto& [components, time] : directory_times) {
    const UniqueFd made(OpenDirectory(components, components.size()));
    const timespec times[2] = {time, time};
    if (made.get() >= 0) ::futimens(made.get(), times);
  }
  return report;
}

std::vector<std::string> DamagedEntries(ArchiveSource& source) {
  const CentralDirectory directory = ReadZipDirectory(source);
  if (directory.records.empty()) return {};
  return ReadEntries(source, directory, [](archive* reader, archive_entry*, const ZipRecord& record, bool& reader_lost) {
    if (IsDirectory(record)) return std::string();
    return ReadData(reader, record, reader_lost, [](const char*, std::size_t) { return std::string(); });
  });
}

}  // namespace tailpack
