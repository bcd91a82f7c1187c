// sfx_stub: the host extractor. A self-extracting archive is this program with a ZIP archive
// and a trailer appended (see sfx_trailer.h); run, it writes the archive's files and
// directories into the current directory.
//
//   sfx.exe [-o]
//
// Without -o a file that is already there is not overwritten: the run fails before writing
// anything. With -o existing files are replaced. Entries that could write outside the
// current directory (absolute names, "..", links, devices) are refused, and then nothing is
// written either. Exit code 0 when every entry was written, 1 when not, 2 for a wrong
// command line. Interrupted (SIGINT, SIGTERM, SIGHUP), it removes the file it was writing.
#include <exception>
#include <iostream>
#include <string_view>

#include "extractor/appended_archive.h"
#include "extractor/archive_extraction.h"
#include "extractor/interrupt_cleanup.h"

int main(int argc, char** argv) {
  bool overwrite = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "-o") {
      std::cerr << "usage: " << argv[0] << " [-o]\n  -o  overwrite existing files\n";
      return 2;
    }
    overwrite = true;
  }
  tailpack::RemoveUnfinishedFileOnInterrupt();
  try {
    tailpack::AppendedArchive appended("/proc/self/exe");
    tailpack::ExtractArchive([&appended] { return appended.Open(); }, overwrite);
  } catch (const std::exception& error) {
    std::cerr << "sfx: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
