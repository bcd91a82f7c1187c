// tailpack sfx -o OUT [--stub FILE] DIR_OR_ZIP
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "extractor/entry_check.h"
#include "extractor/sfx_trailer.h"
#include "library/file_bytes.h"
#include "tailpack/command.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct SfxOptions {
  fs::path output;
  fs::path stub;
  fs::path source;
};

struct ArchiveReaderDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
struct ArchiveWriterDeleter {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryDeleter {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

fs::path StubBesideProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "sfx_stub"; }

la_ssize_t AppendToBytes(archive*, void* bytes, const void* block, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(block);
  static_cast<Bytes*>(bytes)->insert(static_cast<Bytes*>(bytes)->end(), first, first + size);
  return static_cast<la_ssize_t>(size);
}

// The directories and regular files under directory, in name order, as a ZIP archive.
Bytes ZipDirectory(const fs::path& directory) {
  std::vector<fs::path> paths;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(directory))
    paths.push_back(item.path().lexically_relative(directory));
  std::sort(paths.begin(), paths.end());
  // An archive without entries is no ZIP archive to the extractor's reader.
  if (paths.empty()) throw std::runtime_error(directory.string() + ": empty directory, nothing to pack");

  Bytes zip;
  const std::unique_ptr<archive, ArchiveWriterDeleter> writer(archive_write_new());
  archive_write_set_format_zip(writer.get());
  archive_write_zip_set_compression_deflate(writer.get());
  archive_write_set_bytes_in_last_block(writer.get(), 1);  // no padding after the archive
  if (archive_write_open(writer.get(), &zip, nullptr, AppendToBytes, nullptr) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(writer.get()));
  for (const fs::path& relative : paths) {
    const fs::path path = directory / relative;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error(path.string() + ": cannot be read");
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
      throw std::runtime_error(path.string() + ": only directories and regular files can be packed");
    const std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), relative.generic_string().c_str());
    archive_entry_set_filetype(entry.get(), S_ISDIR(status.st_mode) ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), status.st_mode & 07777);
    archive_entry_set_mtime(entry.get(), status.st_mtime, 0);
    const Bytes data = S_ISREG(status.st_mode) ? ReadFileBytes(path) : Bytes{};
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(data.size()));
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
        archive_write_data(writer.get(), data.data(), data.size()) != static_cast<la_ssize_t>(data.size()))
      throw std::runtime_error(path.string() + ": " + archive_error_string(writer.get()));
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(writer.get()));
  return zip;
}

// Reads the archive the way the extractor will and refuses it when the extractor would;
// returns the number of entries.
int CheckZip(const Bytes& zip, const fs::path& source) {
  const std::unique_ptr<archive, ArchiveReaderDeleter> reader(archive_read_new());
  archive_read_support_format_zip_seekable(reader.get());
  if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK)
    throw std::runtime_error(source.string() + ": not a ZIP archive (" + archive_error_string(reader.get()) + ")");
  archive_entry* entry = nullptr;
  int count = 0;
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    if (const auto refusal = EntryRefusal(entry))
      throw std::runtime_error(source.string() + ": the extractor refuses \"" +
                               (archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "") + "\", " +
                               *refusal);
    ++count;
  }
  if (status != ARCHIVE_EOF)
    throw std::runtime_error(source.string() + ": damaged ZIP archive (" + archive_error_string(reader.get()) + ")");
  return count;
}

void MakeSfx(const SfxOptions& options) {
  const fs::path stub_path = options.stub.empty() ? StubBesideProgram() : options.stub;
  const Bytes stub = ReadFileBytes(stub_path);
  const Bytes zip = fs::is_directory(options.source) ? ZipDirectory(options.source) : ReadFileBytes(options.source);
  const int entries = CheckZip(zip, options.source);

  Bytes sfx = stub;
  sfx.insert(sfx.end(), zip.begin(), zip.end());
  const SfxTrailer trailer = EncodeSfxTrailer(stub.size());
  sfx.insert(sfx.end(), trailer.begin(), trailer.end());
  WriteFileBytes(options.output, sfx, fs::status(stub_path).permissions());
  std::cout << options.output.string() << ": " << entries << " entries, " << sfx.size() << " bytes\n";
}

}  // namespace

void ConfigureSfxCommand(CLI::App& command) {
  auto options = std::make_shared<SfxOptions>();
  command.add_option("-o,--output", options->output, "Self-extracting archive to write")->required();
  command.add_option("--stub", options->stub, "Extractor program to put in front (default: sfx_stub next to tailpack)");
  command.add_option("source", options->source, "Directory to pack, or a ZIP archive taken as it is")->required();
  command.footer(
      "The result runs as `OUT [-o]` and writes its files into the current directory;\n"
      "OUT gets the stub's permissions. Symbolic links, devices and ZIP entries that\n"
      "the extractor would refuse (absolute names, \"..\", links) are refused here.");
  command.callback([options] { MakeSfx(*options); });
}

}  // namespace tailpack
