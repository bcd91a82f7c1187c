#include "tailpack/sfx_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "extractor/archive_error.h"
#include "extractor/entry_check.h"
#include "extractor/sfx_trailer.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct ArchiveReaderDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
struct ArchiveWriterDeleter {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryDeleter {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

la_ssize_t AppendToBytes(archive*, void* bytes, const void* block, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(block);
  static_cast<Bytes*>(bytes)->insert(static_cast<Bytes*>(bytes)->end(), first, first + size);
  return static_cast<la_ssize_t>(size);
}

struct SourceFile {
  fs::path relative;
  struct stat status {};
};

}  // namespace

Bytes ZipDirectory(const fs::path& directory, const ProgressCallback& progress) {
  std::vector<SourceFile> files;
  std::uint64_t total = 0;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(directory)) {
    SourceFile file{item.path().lexically_relative(directory)};
    if (::lstat(item.path().c_str(), &file.status) != 0)
      throw std::runtime_error(item.path().string() + ": cannot be read");
    if (!S_ISREG(file.status.st_mode) && !S_ISDIR(file.status.st_mode))
      throw std::runtime_error(item.path().string() + ": only directories and regular files can be packed");
    if (S_ISREG(file.status.st_mode)) total += static_cast<std::uint64_t>(file.status.st_size);
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
  // An archive without entries is no ZIP archive to the extractor's reader.
  if (files.empty()) throw std::runtime_error(directory.string() + ": empty directory, nothing to pack");

  Bytes zip;
  const std::unique_ptr<archive, ArchiveWriterDeleter> writer(archive_write_new());
  archive_write_set_format_zip(writer.get());
  archive_write_zip_set_compression_deflate(writer.get());
  archive_write_set_bytes_in_last_block(writer.get(), 1);  // no padding after the archive
  if (archive_write_open(writer.get(), &zip, nullptr, AppendToBytes, nullptr) != ARCHIVE_OK)
    throw std::runtime_error(ArchiveErrorText(writer.get()));
  std::uint64_t done = 0;
  std::vector<char> block(1 << 20);
  for (const SourceFile& file : files) {
    const fs::path path = directory / file.relative;
    const bool regular = S_ISREG(file.status.st_mode);
    const std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), file.relative.generic_string().c_str());
    archive_entry_set_filetype(entry.get(), regular ? AE_IFREG : AE_IFDIR);
    archive_entry_set_perm(entry.get(), file.status.st_mode & 07777);
    archive_entry_set_mtime(entry.get(), file.status.st_mtime, 0);
    archive_entry_set_size(entry.get(), regular ? static_cast<la_int64_t>(file.status.st_size) : 0);
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
      throw std::runtime_error(path.string() + ": " + ArchiveErrorText(writer.get()));
    if (!regular) continue;
    // Streamed in blocks, so that a large file neither sits in memory twice nor stalls
    // the progress line.
    std::ifstream in(path, std::ios::binary);
    auto remaining = static_cast<std::uint64_t>(file.status.st_size);
    while (remaining > 0) {
      const auto count = static_cast<std::streamsize>(std::min<std::uint64_t>(remaining, block.size()));
      if (!in.read(block.data(), count)) throw std::runtime_error(path.string() + ": read error");
      if (archive_write_data(writer.get(), block.data(), static_cast<std::size_t>(count)) != count)
        throw std::runtime_error(path.string() + ": " + ArchiveErrorText(writer.get()));
      remaining -= static_cast<std::uint64_t>(count);
      done += static_cast<std::uint64_t>(count);
      if (progress) progress(done, total);
    }
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) throw std::runtime_error(ArchiveErrorText(writer.get()));
  if (progress) progress(total, total);
  return zip;
}

std::vector<ArchiveEntry> CheckZip(const Bytes& zip, const fs::path& source) {
  const std::unique_ptr<archive, ArchiveReaderDeleter> reader(archive_read_new());
  archive_read_support_format_zip_seekable(reader.get());
  if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK)
    throw std::runtime_error(source.string() + ": not a ZIP archive (" + ArchiveErrorText(reader.get()) + ")");
  archive_entry* entry = nullptr;
  std::vector<ArchiveEntry> entries;
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    if (const auto refusal = EntryRefusal(entry))
      throw std::runtime_error(source.string() + ": the extractor refuses \"" + (name ? name : "") + "\", " + *refusal);
    entries.push_back({name, archive_entry_filetype(entry) == AE_IFDIR,
                       static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0))});
  }
  if (status != ARCHIVE_EOF)
    throw std::runtime_error(source.string() + ": damaged ZIP archive (" + ArchiveErrorText(reader.get()) + ")");
  return entries;
}

Bytes JoinSfx(const Bytes& stub, const Bytes& zip) {
  Bytes sfx = stub;
  sfx.insert(sfx.end(), zip.begin(), zip.end());
  const SfxTrailer trailer = EncodeSfxTrailer(stub.size());
  sfx.insert(sfx.end(), trailer.begin(), trailer.end());
  return sfx;
}

}  // namespace tailpack
