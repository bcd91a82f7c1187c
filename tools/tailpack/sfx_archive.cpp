#include "tailpack/sfx_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "extractor/archive_error.h"
#include "extractor/archive_source.h"
#include "extractor/entry_check.h"
#include "extractor/sfx_trailer.h"
#include "extractor/zip_directory.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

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

std::vector<ArchiveEntry> CheckZip(std::span<const std::uint8_t> zip, const fs::path& source) {
  MemoryArchive bytes(zip);
  CentralDirectory directory;
  try {
    directory = ReadZipDirectory(bytes);
  } catch (const ZipFormatError& error) {
    throw std::runtime_error(source.string() + ": " + error.what());
  }
  std::string refusals;
  for (const EntryRefusal& refusal : HostArchiveRefusals(directory))
    refusals += "\n  \"" + PrintableName(directory.records[refusal.record].name) + "\": " + refusal.reason;
  if (!refusals.empty()) throw std::runtime_error(source.string() + ": the extractor refuses" + refusals);
  if (directory.records.empty()) throw std::runtime_error(source.string() + ": the archive holds no entries");
  std::vector<ArchiveEntry> entries;
  for (const ZipRecord& record : directory.records)
    entries.push_back({record.name, IsDirectory(record), IsDirectory(record) ? 0 : record.size});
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
