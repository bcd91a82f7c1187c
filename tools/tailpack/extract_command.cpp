// tailpack extract INSTALLER NAME -o FILE
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "library_io/file_bytes.h"
#include "library_io/library_reader.h"
#include "tailpack/command.h"
#include "tailpack/output_check.h"

namespace tailpack {
namespace {

struct ExtractOptions {
  std::filesystem::path installer;
  std::string name;
  std::filesystem::path output;
};

void Extract(const ExtractOptions& options) {
  CheckOutputIsNoInput(options.output, {{"the installer", options.installer}});
  const Bytes file = ReadFileBytes(options.installer);
  Library library;
  try {
    library = ReadLibrary(file);
  } catch (const LibraryError& error) {
    throw LibraryError(options.installer.string() + ": " + error.what());
  }
  // The last entry of the name, as the installer's own lookup finds it; the name is matched
  // exactly, so that members the installer cannot find can still be taken out.
  const MemberEntry* found = nullptr;
  for (const MemberEntry& entry : library.entries)
    if (entry.name == options.name) found = &entry;
  if (found == nullptr)
    throw std::runtime_error(options.installer.string() + ": no member \"" + options.name + "\" (see tailpack list)");
  WriteFileBytes(options.output, MemberData(file, *found));
  std::cout << options.output.string() << ": " << found->size << " bytes\n";
}

}  // namespace

void ConfigureExtractCommand(CLI::App& command) {
  auto options = std::make_shared<ExtractOptions>();
  command.add_option("installer", options->installer, "Installer file")->required();
  command.add_option("name", options->name, "Member name, exactly as `tailpack list` shows it")->required();
  command.add_option("-o,--output", options->output, "File to write the member's bytes to")->required();
  command.footer("When a name is in the directory twice, the later entry is taken, as the installer does.");
  command.callback([options] { Extract(*options); });
}

}  // namespace tailpack
