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
#include <string_view>
#include <vector>

#include "fuzz_drives.h"
#include "library/library_writer.h"
#include "support/keys.h"
#include "support/test_platform.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

tailpack::Member MakeMember(std::string_view name, std::string_view content) {
  return {std::string(name), tailpack::Bytes(content.begin(), content.end())};
}

std::string Info(std::string_view title, std::string_view bytes, std::string_view directory,
                 std::string_view run) {
  std::string text;
  for (std::string_view line : {std::string_view("TDS"), title, std::string_view("1.0"), bytes, directory, run,
                                std::string_view("README.TXT"), std::string_view("0"), std::string_view("0")}) {
    text += line;
    text += "\r\n";
  }
  return text;
}

tailpack::Member Screen(std::string_view name, char character, uint8_t attribute) {
  tailpack::Member member{std::string(name), {}};
  for (int i = 0; i < 2000; ++i) {
    member.data.push_back(static_cast<uint8_t>(character));
    member.data.push_back(attribute);
  }
  return member;
}

const tailpack::Bytes& Installer() {
  static const tailpack::Bytes file = [] {
    const std::string stub = "MZ installer stub\n";
    const std::vector<tailpack::Member> members{
        Screen("INSTALL.BIN", '\xB0', 0x1E), Screen("INSTALL.MSG", ' ', 0x17),
         MakeMember("GAME.X00", Info("Space Game", "1000", "GAMES\\GAME", "GAME")),
         MakeMember("GAME.X01", "#!/bin/sh\n"),
         MakeMember("GAME.Z02", "echo installed > GAME.EXE\n"),
         MakeMember("HUGE.X00", Info("Huge Atlas", "2147483647", "ATLAS", "ATLAS")),
         MakeMember("HUGE.Z01", "#!/bin/sh\n"),
         MakeMember("BROKEN.X00", Info("Broken Box", "0", "BROKEN$", "BOX")),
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
