// The host extractor's archive reading and writing on arbitrary archive bytes, with -o as
// the installer runs it. It writes into a fresh directory that holds a link to a directory
// beside it; nothing may land outside it or behind the link, and nothing but plain files
// and directories may be made.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include "host_extractor/archive_extraction.h"
#include "fuzz_drives.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Sandbox {
  fs::path root;
  fs::path run;
  fs::path outside;
};

const Sandbox& TheSandbox() {
  static const Sandbox sandbox = [] {
    const fs::path root = fuzz::FreshDrives().root / "extract";
    return Sandbox{root, root / "run", root / "outside"};
  }();
  return sandbox;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Sandbox& sandbox = TheSandbox();
  std::error_code error;
  fs::remove_all(sandbox.root, error);
  fs::create_directories(sandbox.run);
  fs::create_directories(sandbox.outside);
  fuzz::WriteFile(sandbox.outside / "KEEP", reinterpret_cast<const uint8_t*>("keep"), 4);
  fs::create_directory_symlink("../outside", sandbox.run / "link");
  const std::map<std::string, std::string> before = fuzz::Tree(sandbox.root);

  Require(chdir(sandbox.run.c_str()) == 0);
  try {
    tailpack::MemoryArchive archive(std::span<const uint8_t>(data, size));
    tailpack::ExtractArchive(archive, true);
  } catch (const std::runtime_error&) {
    // No archive: the checks below hold all the same.
  }
  Require(chdir(sandbox.root.c_str()) == 0);

  const std::map<std::string, std::string> after = fuzz::Tree(sandbox.root);
  fuzz::RequireChangesWithin(sandbox.root, before, after, "run/", "run/link/");
  return 0;
}
