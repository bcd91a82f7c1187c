// tailpack sfx -o OUT [--dos] [--stub FILE] DIR_OR_ZIP
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "library_io/file_bytes.h"
#include "tailpack/command.h"
#include "tailpack/command_line.h"
#include "tailpack/extractor_archive.h"
#include "tailpack/output_check.h"
#include "tailpack/product_folder_check.h"
#include "tailpack/program_directory.h"
#include "tailpack/sfx_archive.h"
#include "tailpack/zip_writer.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// compression stays empty unless the option is given, and MakeSfx then uses Compression::kBest.
struct SfxOptions {
  fs::path output;
  fs::path stub;
  fs::path source;
  bool dos = false;
  std::optional<Compression> compression;
};

// Only the DOS stub is checked for existence here, with a message that says how to build it.
fs::path DefaultStub(bool dos) {
  if (!dos) return ProgramDirectory() / "sfx_stub";
  const fs::path stub = ProgramDirectory() / "dos" / "SFXSTUB.EXE";
  if (!fs::exists(stub))
    throw std::runtime_error(stub.string() + " does not exist: build the DOS programs (make dos) or name one with --stub");
  return stub;
}

void MakeSfx(const SfxOptions& options) {
  // The stub is resolved first, so that CheckOutputIsNoInput sees the default stub path as well as
  // one named with --stub.
  const fs::path stub_path = options.stub.empty() ? DefaultStub(options.dos) : options.stub;
  CheckOutputIsNoInput(options.output, {{"the stub", stub_path}, {"the source", options.source}});
  const Bytes stub = ReadFileBytes(stub_path);
  // A directory is packed into a new ZIP archive; any other source is read as ZIP bytes and used
  // as they are.
  const bool folder = fs::is_directory(options.source);
  if (folder) CheckProductFolder(options.source, options.dos);
  ZipOptions zip_options;
  // options.dos also changes how a folder's entries are written, as the command's footer
  // describes.
  zip_options.compression = options.compression.value_or(Compression::kBest);
  zip_options.dos = options.dos;
  // The DOS extractor finds the archive from its end record; the trailer behind it is left
  // alone, so that both kinds of self-extracting archive can be read the same way.
  const SelfExtractor made_sfx =
      MakeSelfExtractor(stub, folder ? ZipDirectory(options.source, zip_options) : ReadFileBytes(options.source),
                        options.source, options.dos, !folder);
  const std::size_t entries = made_sfx.entries.size();
  const Bytes& sfx = made_sfx.program;
  // The output takes the stub's permission bits, so an executable stub gives an executable result.
  WriteFileBytes(options.output, sfx, fs::status(stub_path).permissions());
  std::cout << options.output.string() << ": " << entries << " entries, " << sfx.size() << " bytes\n";
}

}  // namespace

void ConfigureSfxCommand(CLI::App& command) {
  // Held by shared_ptr because the callback runs after this function returns, and CLI11 writes the
  // parsed values into these fields.
  auto options = std::make_shared<SfxOptions>();
  command.add_option("-o,--output", options->output, "Self-extracting archive to write")->required();
  command.add_flag("--dos", options->dos,
                   "For MS-DOS: the stub dos/SFXSTUB.EXE next to tailpack, and only entries it can write");
  command.add_option("--stub", options->stub,
                     "Extractor program to put in front (default: sfx_stub, or dos/SFXSTUB.EXE with --dos, next to tailpack)");
  AddCompressionOption(command, options->compression);
  command.add_option("source", options->source, "Directory to pack, or a ZIP archive taken as it is")->required();
  command.footer(
      "The result runs as `OUT [-o]` and writes its files into the current directory;\n"
      "OUT gets the stub's permissions. Symbolic links, devices and ZIP entries that\n"
      "the extractor would refuse (absolute names, \"..\", drive letters, links,\n"
      "encrypted entries, methods it cannot unpack such as Deflate64, damaged headers)\n"
      "are refused here, each named, and so is an archive without entries; an\n"
      "archive taken as it is must hold sound data. With --dos a folder's entries are\n"
      "written as made on MS-DOS (read-only and archive attributes, DOS dates), and the\n"
      "archive is held to SFXSTUB.EXE's own check: every name, upper-cased as DOS takes\n"
      "it, an 8.3 DOS path of at most 79 characters, at most 8192 entries, no ZIP64,\n"
      "entries stored or deflated, not encrypted; the names are written upper-cased.");
  // The work runs only in the callback, after CLI11 has parsed all the options and enforced the
  // required ones.
  command.callback([options] { MakeSfx(*options); });
}

}  // namespace tailpack
