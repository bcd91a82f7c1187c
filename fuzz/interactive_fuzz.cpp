// The whole installer run interactively on a fixed installer, with the input as the keys
// typed: notice, menu, drive and directory fields, the space screen, "Create it?", the
// installation and its screens. The installer holds a product that installs (its
// extractor is a small script), one too large for any disk and one with a piece missing.
// The run must end with 0 (left through the menu), 1 (the missing piece) or 255 (the
// keys ran out, which reads as a break), and change nothing outside C: but plain files
// and directories.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fuzz_drives.h"
#include "library_io/library_writer.h"
#include "support/installer_members.h"
#include "support/keys.h"
#include "support/test_platform.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The notice: a screen of blanks, light grey on blue.
tailpack::Member Notice() {
  tailpack::Member notice = test_platform::Backdrop(' ', 0x17);
  notice.name = "INSTALL.MSG";
  return notice;
}

const tailpack::Bytes& Installer() {
  using test_platform::Backdrop, test_platform::InfoText, test_platform::MakeMember;
  static const tailpack::Bytes file = [] {
    const std::string stub = "MZ installer stub\n";
    const std::vector<tailpack::Member> members{
        Backdrop(), Notice(),
        MakeMember("GAME.X00", InfoText("Space Game", "1000", "GAMES\\GAME", "GAME")),
        MakeMember("GAME.X01", "#!/bin/sh\n"),
        MakeMember("GAME.Z02", "echo installed > GAME.EXE\n"),
        MakeMember("HUGE.X00", InfoText("Huge Atlas", "2147483647", "ATLAS", "ATLAS")),
        MakeMember("HUGE.Z01", "#!/bin/sh\n"),
        MakeMember("BROKEN.X00", InfoText("Broken Box", "0", "BROKEN$", "BOX")),
        MakeMember("BROKEN.X01", "#!/bin/sh\n")};
    return tailpack::BuildInstaller(std::span(reinterpret_cast<const uint8_t*>(stub.data()), stub.size()),
                                    members);
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1000) return 0;
  const fuzz::Drives& drives = fuzz::FreshDrives();
  fuzz::WriteFile(drives.a / "INSTALL.EXE", Installer().data(), Installer().size());
  std::filesystem::create_directories(drives.root / "outside");
  fuzz::WriteFile(drives.root / "outside" / "KEEP", reinterpret_cast<const uint8_t*>("keep"), 4);
  const std::map<std::string, std::string> before = fuzz::Tree(drives.root);

  test_platform::SetCommandTail("");
  test_platform::Keys keys;
  for (size_t i = 0; i < size; ++i) keys.Byte(data[i]);
  test_platform::ScriptKeys(keys);
  const int exit_code = test_platform::RunProgramMain();

  Require(exit_code == 0 || exit_code == 1 || exit_code == 255);
  const std::map<std::string, std::string> after = fuzz::Tree(drives.root);
  fuzz::RequireChangesWithin(drives.root, before, after, "c/", "");
  return 0;
}
