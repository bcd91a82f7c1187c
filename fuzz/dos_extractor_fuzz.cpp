// The MS-DOS extractor (SFXSTUB.EXE), built over the host platform, run with -o on an
// arbitrary file as its own: the ZIP reader, the name checks and the inflater. It writes
// into C:\, which holds a link to a directory beside the drive. It must end with 0, 1 or
// 2; with 2 (no readable archive) it writes nothing; it never writes outside C: or
// behind the link, and makes nothing but plain files and directories.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz_drives.h"
#include "support/test_platform.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Drives& drives = fuzz::FreshDrives();
  fuzz::WriteFile(drives.a / "SFX.EXE", data, size);
  test_platform::SetOwnPath("A:\\SFX.EXE");
  test_platform::SetCommandTail(" -o");
  fs::create_directories(drives.root / "outside");
  fuzz::WriteFile(drives.root / "outside" / "KEEP", reinterpret_cast<const uint8_t*>("keep"), 4);
  fs::create_directory_symlink("../outside", drives.c / "LINK");
  const std::map<std::string, std::string> before = fuzz::Tree(drives.root);

  const int exit_code = test_platform::RunProgramMain();

  Require(exit_code >= 0 && exit_code <= 2);
  const std::map<std::string, std::string> after = fuzz::Tree(drives.root);
  if (exit_code == 2) Require(after == before);
  fuzz::RequireChangesWithin(drives.root, before, after, "c/", "c/LINK/");
  return 0;
}
