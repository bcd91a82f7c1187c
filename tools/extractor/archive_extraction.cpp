#include "extractor/archive_extraction.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "extractor/archive_error.h"
#include "extractor/entry_check.h"
#include "extractor/interrupt_cleanup.h"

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
void CheckEntries(const ArchiveOpener& open, bool overwrite) {
  const ArchiveReader reader = open();
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    if (const auto refusal = EntryRefusal(entry)) throw EntryError(entry, "refused, " + *refusal);
    if (!overwrite && InTheWay(entry)) throw EntryError(entry, "already exists (-o overwrites)");
  }
  if (status != ARCHIVE_EOF)
    throw std::runtime_error(std::string("damaged archive: ") + ArchiveErrorText(reader.get()));
}

void ExtractEntries(const ArchiveOpener& open, bool overwrite) {
  const ArchiveReader reader = open();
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
    // A file is as long as the data that arrives: with the size from the header, the writer
    // stretches an entry cut short by damage to the size claimed, which a few hundred bytes
    // of damaged archive can put at gigabytes.
    archive_entry_unset_size(entry);
    if (archive_entry_filetype(entry) == AE_IFREG) NoteFileBeingWritten(archive_entry_pathname(entry));
    if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
      throw EntryError(entry, ArchiveErrorText(writer.get()));
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK)
      if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN)
        throw EntryError(entry, ArchiveErrorText(writer.get()));
    if (status != ARCHIVE_EOF) throw EntryError(entry, ArchiveErrorText(reader.get()));
    if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
      throw EntryError(entry, ArchiveErrorText(writer.get()));
    NoteFileBeingWritten(nullptr);
  }
  if (status != ARCHIVE_EOF)
    throw std::runtime_error(std::string("damaged archive: ") + ArchiveErrorText(reader.get()));
  if (archive_write_close(writer.get()) != ARCHIVE_OK) throw std::runtime_error(ArchiveErrorText(writer.get()));
}

}  // namespace

void ExtractArchive(const ArchiveOpener& open, bool overwrite) {
  CheckEntries(open, overwrite);
  ExtractEntries(open, overwrite);
}

ArchiveReader OpenArchiveInMemory(std::span<const std::uint8_t> bytes) {
  ArchiveReader reader(archive_read_new());
  archive_read_support_format_zip_seekable(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
    throw std::runtime_error(std::string("damaged archive: ") + ArchiveErrorText(reader.get()));
  return reader;
}

}  // namespace tailpack

