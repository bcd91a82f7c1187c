// sfx_stub: the host extractor. A self-extracting archive is this program with a ZIP archive
// and a trailer appended (see sfx_trailer.h); run, it writes the archive's files and
// directories into the current directory.
//
//   sfx.exe [-o]
//
// Without -o a file that is already there is not overwritten: the run fails before writing
// anything. With -o existing files are replaced. Entries that could write outside the
// current directory (absolute names, "..", links, devices) are refused, and then nothing is
// written either. Exit code 0 when every entry was written, 1 when not, 2 for a wrong
// command line.
#include <archive.h>
#include <archive_entry.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "extractor/appended_archive.h"
#include "extractor/entry_check.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct ArchiveWriterDeleter {
  void operator()(archive* writer) const { archive_write_free(writer); }
};

std::runtime_error EntryError(archive_entry* entry, const std::string& what) {
  const char* name = archive_entry_pathname(entry);
  return std::runtime_error(std::string(name != nullptr ? name : "") + ": " + what);
}

// True when writing the entry would replace what is there: any file, or anything but a
// directory where the archive has a directory.
bool InTheWay(archive_entry* entry) {
  // Without its trailing slash, so that a symbolic link in place of a directory is seen
  // as the link it is.
  std::string_view name = archive_entry_pathname(entry);
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(fs::path(name), error);
  if (!fs::exists(status)) return false;
  return archive_entry_filetype(entry) != AE_IFDIR || !fs::is_directory(status);
}

// The first pass reads only the entry headers, so that a refused archive writes nothing.
void CheckEntries(AppendedArchive& appended, bool overwrite) {
  const ArchiveReader reader = appended.Open();
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    if (const auto refusal = EntryRefusal(entry)) throw EntryError(entry, "refused, " + *refusal);
    if (!overwrite && InTheWay(entry)) throw EntryError(entry, "already exists (-o overwrites)");
  }
  if (status != ARCHIVE_EOF)
    throw std::runtime_error(std::string("damaged archive: ") + archive_error_string(reader.get()));
}

void ExtractEntries(AppendedArchive& appended, bool overwrite) {
  const ArchiveReader reader = appended.Open();
  const std::unique_ptr<archive, ArchiveWriterDeleter> writer(archive_write_disk_new());
  // libarchive's own guards back up the first pass and also keep existing symbolic links in
  // the current directory from leading elsewhere.
  archive_write_disk_set_options(
      writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                        ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS | (overwrite ? 0 : ARCHIVE_EXTRACT_NO_OVERWRITE));
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    if (const auto refusal = EntryRefusal(entry)) throw EntryError(entry, "refused, " + *refusal);
    if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
      throw EntryError(entry, archive_error_string(writer.get()));
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK)
      if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN)
        throw EntryError(entry, archive_error_string(writer.get()));
    if (status != ARCHIVE_EOF) throw EntryError(entry, archive_error_string(reader.get()));
    if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
      throw EntryError(entry, archive_error_string(writer.get()));
  }
  if (status != ARCHIVE_EOF)
    throw std::runtime_error(std::string("damaged archive: ") + archive_error_string(reader.get()));
  if (archive_write_close(writer.get()) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(writer.get()));
}

}  // namespace
}  // namespace tailpack

int main(int argc, char** argv) {
  bool overwrite = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "-o") {
      std::cerr << "usage: " << argv[0] << " [-o]\n  -o  overwrite existing files\n";
      return 2;
    }
    overwrite = true;
  }
  try {
    tailpack::AppendedArchive appended("/proc/self/exe");
    tailpack::CheckEntries(appended, overwrite);
    tailpack::ExtractEntries(appended, overwrite);
  } catch (const std::exception& error) {
    std::cerr << "sfx: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
