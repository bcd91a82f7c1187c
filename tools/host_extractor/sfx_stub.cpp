// sfx_stub: the host extractor. A self-extracting archive is this program with a ZIP archive
// and a trailer appended (see sfx_trailer.h); run, it writes the archive's files and
// directories into the current directory.
//
//   sfx.exe [-o]
//
// Every entry is checked before the first is written: names that could write outside the
// current directory (absolute, "..", a drive letter), links and devices, encrypted entries,
// methods it cannot unpack, damaged headers, and without -o a file that is already there.
// Any of them refuses the whole archive and nothing is written. Each file is then written
// under a temporary name beside its place and renamed there once its size and CRC are
// right, so that a damaged entry or a full disk leaves no file behind and an existing file
// as it was; the other entries are still written. Exit code 0 when every entry was written,
// 1 when not, 2 for a wrong command line. Interrupted (SIGINT, SIGTERM, SIGHUP), it removes
// the file it was writing. An archive without entries writes nothing and says so, exit 0.
#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "host_extractor/appended_archive.h"
#include "host_extractor/archive_extraction.h"
#include "host_extractor/interrupt_cleanup.h"

int main(int argc, char** argv) {
  bool overwrite = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "-o") {
      std::cerr << "usage: " << argv[0] << " [-o]\n  -o  overwrite existing files\n";
      return 2;
    }
    overwrite = true;
  }
  // Names flagged as UTF-8 are written as they are stored, whatever the user's locale;
  // the other names keep their bytes.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  tailpack::RemoveUnfinishedFileOnInterrupt();
  try {
    tailpack::AppendedArchive appended("/proc/self/exe");
    const tailpack::ExtractionReport report = tailpack::ExtractArchive(appended, overwrite);
    if (report.empty) std::cerr << "sfx: the archive holds no files: nothing to extract.\n";
    for (const std::string& line : report.refusals) std::cerr << "sfx: " << line << '\n';
    if (!report.refusals.empty()) std::cerr << "sfx: Nothing extracted.\n";
    for (const std::string& line : report.failures) std::cerr << "sfx: " << line << ", not written\n";
    return report.Complete() ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "sfx: " << error.what() << "\nsfx: Nothing extracted.\n";
    return 1;
  }
}
