// The whole installer in test mode on an arbitrary installer file: start-up, library,
// backdrop, catalogue and the installation of product 1 into C:\GAME\SUB. Programs are
// never started (the bytes would be run); whatever happens must end in the trapped exit
// with code 0 or 1, a log that agrees with it, and nothing written but the target
// directory and the log.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz_drives.h"
#include "platform/host/host.h"
#include "support/test_platform.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

host::Fault NoPrograms(const host::ServiceCall& call) {
  return call.service == host::Service::kRunProgram ? host::Fault::kError : host::Fault::kNone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Drives& drives = fuzz::FreshDrives();
  fuzz::WriteFile(drives.a / "INSTALL.EXE", data, size);
  std::filesystem::create_directories(drives.root / "outside");
  fuzz::WriteFile(drives.root / "outside" / "KEEP", reinterpret_cast<const uint8_t*>("keep"), 4);
  const std::map<std::string, std::string> before = fuzz::Tree(drives.root);

  host::SetFaultHook(NoPrograms);
  test_platform::SetCommandTail("/T 1 C GAME\\SUB A:\\");
  const int exit_code = test_platform::RunProgramMain();
  host::SetFaultHook(nullptr);

  // No program ran, so no installation can succeed.
  Require(exit_code == 1);
  std::map<std::string, std::string> after = fuzz::Tree(drives.root);
  const auto log = after.find("a/error.log");
  Require(log != after.end() && log->second.starts_with("Error installing pkg: choice:1\r\n   "));
  after.erase(log);
  for (auto it = after.begin(); it != after.end();)
    it = it->first.starts_with("c/GAME/") ? after.erase(it) : std::next(it);
  Require(after == before);
  return 0;
}
