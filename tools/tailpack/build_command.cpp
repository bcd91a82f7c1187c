// tailpack build MANIFEST [--target host|dos] [-o OUT] [--quiet]
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>

#include "library_io/file_bytes.h"
#include "tailpack/command.h"
#include "tailpack/command_line.h"
#include "tailpack/cp437.h"
#include "tailpack/installer_build.h"
#include "tailpack/manifest.h"
#include "tailpack/product_info.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// An unset optional leaves the manifest's value in force. threads stays 0 unless --threads is
// given, and is passed on as is.
struct BuildOptions {
  fs::path manifest;
  std::optional<Target> target;
  std::optional<fs::path> output;
  std::optional<Compression> compression;
  unsigned threads = 0;
  bool quiet = false;
};

// The installer's size and CRC-32, for the distributor to publish beside it, then a row
// per product; every row but the first, which names the file, fits 80 columns.
void PrintSummary(const fs::path& output, const BuiltInstaller& built) {
  // The hex and zero-fill settings are undone right after the CRC. Otherwise the counts below
  // would print in hex and the row padding would be zeros.
  std::cout << output.string() << ": " << built.products.size()
            << (built.products.size() == 1 ? " product, " : " products, ") << built.members << " members, verified\n"
            << "  " << built.file.size() << " bytes, CRC-32 " << std::hex << std::uppercase << std::setfill('0')
            << std::setw(8) << Crc32(built.file) << std::dec << std::setfill(' ') << "\n"
            << "  product   title" << std::string(35, ' ') << "pieces extractor      needs\n";
  for (const BuiltProduct& product : built.products) {
    // Padded by characters, not by the bytes of their UTF-8 form.
    const std::size_t width = Cp437FromUtf8(product.title).size();
    // The row is 2+8+2+40+6+1+9+1+10 = 79 columns. The min keeps a title of over 40 characters
    // from wrapping the unsigned subtraction; such a title gets no padding.
    std::cout << "  " << std::left << std::setw(8) << product.base << "  " << product.title
              << std::string(40 - std::min<std::size_t>(width, 40), ' ') << std::right << std::setw(6)
              << product.pieces << " " << std::setw(9) << product.extractor_size << " " << std::setw(10)
              << product.required_bytes << "\n";
  }
}

void Build(const BuildOptions& options) {
  // The command-line values go in as overrides, and the resulting manifest supplies the output
  // path and stub used below.
  Manifest manifest = ReadManifest(options.manifest, {options.target, options.output, options.compression});
  Progress progress = Progress::ForTerminal(options.quiet);
  // The whole installer is built and verified in memory first, so a refusal here writes nothing.
  const BuiltInstaller built = BuildFromManifest(manifest, progress, options.threads);

  // A bare file name has no parent path and is written in the current directory.
  if (manifest.output.has_parent_path()) fs::create_directories(manifest.output.parent_path());
  // The installer takes the stub's permissions, so an executable stub yields an executable
  // installer.
  WriteFileBytes(manifest.output, built.file, fs::status(manifest.installer_stub).permissions());
  // Quiet suppresses the build warnings as well as the summary.
  if (options.quiet) return;
  for (const std::string& warning : built.warnings) std::cerr << "tailpack: warning: " << warning << "\n";
  PrintSummary(manifest.output, built);
}

}  // namespace

void ConfigureBuildCommand(CLI::App& command) {
  // Shared ownership lets the options outlive this function. The parser fills them, and the
  // callback captured below reads them.
  auto options = std::make_shared<BuildOptions>();
  command.add_option("manifest", options->manifest, "TOML manifest naming the screens and the products")
      ->required();
  command
      .add_option("--target", options->target,
                  "host or dos: which installer and extractor stubs (overrides the manifest)")
      ->transform(CLI::Validator(
          [](std::string& value) -> std::string {
            // A non-empty return is the error text, which UsageProblem later rewords; an empty
            // return accepts the value.
            if (value != "host" && value != "dos") return "must be host or dos, not \"" + value + "\"";
            // The word is rewritten as the enumerator's integer, so the parser can store it in the
            // optional Target.
            value = std::to_string(static_cast<int>(value == "dos" ? Target::kDos : Target::kHost));
            return "";
          },
          "host|dos"));
  command.add_option("-o,--output", options->output, "Installer file to write (overrides the manifest)");
  AddCompressionOption(command, options->compression);
  command.add_option("--threads", options->threads, "Threads that pack the files (default: one per core)")
      ->check(CLI::Validator(
          [](const std::string& value) -> std::string {
            // Digits only, at most four of them, so stoi cannot overflow. Any all-zero value such
            // as "0000" is refused, while "0010" means 10.
            if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(value) == 0)
              return "must be a number of threads from 1 to 9999, not \"" + value + "\"";
            return "";
          },
          "N"));
  command.add_flag("-q,--quiet", options->quiet, "No progress line and no summary; errors only");
  command.footer(
      "Makes each product's extractor from its folder or ZIP archive, splits it into archive\n"
      "pieces, writes the info members, appends everything with the screens to the installer\n"
      "stub and verifies the result as `tailpack verify` does. Every mistake in the manifest is\n"
      "reported as FILE:LINE:COLUMN. Nothing is written unless the whole installer is sound.\n"
      "See tools/README.md for the keys of the manifest.");
  // Runs only after a successful parse; anything it throws reaches RunCommandLine.
  command.callback([options] { Build(*options); });
}

}  // namespace tailpack
