// tailpack sfx -o OUT [--stub FILE] DIR_OR_ZIP
#include <filesystem>
#include <iostream>

#include "library/file_bytes.h"
#include "tailpack/command.h"
#include "tailpack/program_directory.h"
#include "tailpack/sfx_archive.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct SfxOptions {
  fs::path output;
  fs::path stub;
  fs::path source;
};

void MakeSfx(const SfxOptions& options) {
  const fs::path stub_path = options.stub.empty() ? ProgramDirectory() / "sfx_stub" : options.stub;
  const Bytes stub = ReadFileBytes(stub_path);
  const Bytes zip = fs::is_directory(options.source) ? ZipDirectory(options.source) : ReadFileBytes(options.source);
  const std::size_t entries = CheckZip(zip, options.source).size();
  const Bytes sfx = JoinSfx(stub, zip);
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
