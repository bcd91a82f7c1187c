// tailpack verify INSTALLER [--quiet]
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "library_io/file_bytes.h"
#include "tailpack/command.h"
#include "tailpack/verify.h"
#include "tailpack/product_archive_check.h"

namespace tailpack {
namespace {

struct VerifyOptions {
  std::filesystem::path installer;
  bool quiet = false;
};

// Exit code 1 when the installer would fail or leave a product uninstallable.
class VerifyFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void Verify(const VerifyOptions& options) {
  const Bytes file = ReadFileBytes(options.installer);
  InstallerCheck check = CheckInstaller(file);
  for (Finding& finding : CheckProductArchives(file, check.products)) check.findings.push_back(std::move(finding));
  int errors = 0;
  for (const Finding& finding : check.findings) {
    const bool error = finding.severity == Severity::kError;
    errors += error ? 1 : 0;
    if (error || !options.quiet)
      std::cout << options.installer.string() << ": " << (error ? "error: " : "warning: ") << finding.message << '\n';
  }
  if (errors > 0)
    throw VerifyFailed(options.installer.string() + ": " + std::to_string(errors) +
                       (errors == 1 ? " error" : " errors") + " found");
  if (options.quiet) return;
  std::cout << options.installer.string() << ": installs " << check.products.size()
            << (check.products.size() == 1 ? " product:" : " products:");
  for (const std::string& base : check.products) std::cout << ' ' << base;
  std::cout << '\n';
}

}  // namespace

void ConfigureVerifyCommand(CLI::App& command) {
  auto options = std::make_shared<VerifyOptions>();
  command.add_option("installer", options->installer, "Installer file to check")->required();
  command.add_flag("-q,--quiet", options->quiet, "Print errors only");
  command.footer(
      "Reads the installer as it reads itself at run time and prints one line per finding:\n"
      "errors (the installer stops, or a product cannot be installed) and warnings (a field\n"
      "is cut, bytes are ignored). Each product's pieces are joined and its archive checked\n"
      "as its extractor checks it before writing. Exit code 0 only when every product installs.");
  command.callback([options] { Verify(*options); });
}

}  // namespace tailpack
