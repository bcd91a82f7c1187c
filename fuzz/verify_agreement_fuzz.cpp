// tailpack verify's model and the installer itself over the same installer file: the
// installer runs in test mode (product 1 into C:\GAME) and must start the product's
// extractor exactly when verify says that it joins a sound one. Programs are never run
// (the bytes would be run): the start is seen at the platform's door.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "fuzz_drives.h"
#include "library_io/library_scan.h"
#include "platform/host/host.h"
#include "support/test_platform.h"
#include "tailpack/verify.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool extractor_started = false;

host::Fault SeeExtractor(const host::ServiceCall& call) {
  if (call.service != host::Service::kRunProgram) return host::Fault::kNone;
  extractor_started = extractor_started || std::strcmp(call.path, "sfx.exe") == 0;
  return host::Fault::kError;
}

// Whether an entry lies before the file's start: the installer's positioning then
// fails and its reads continue wherever the file stood, which no model follows.
bool EntryBeforeTheFile(std::span<const uint8_t> file) {
  const std::optional<tailpack::Directory> directory = tailpack::ScanLibrary(file).directory;
  return directory && std::any_of(directory->entries.begin(), directory->entries.end(),
                                  [](const tailpack::ScannedEntry& entry) { return entry.member.offset < 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  if (EntryBeforeTheFile(file)) return 0;
  const tailpack::InstallerCheck check = tailpack::CheckInstaller(file);
  const bool extracts = check.starts && !check.products.empty() && check.extracts.front();

  const fuzz::Drives& drives = fuzz::FreshDrives();
  fuzz::WriteFile(drives.a / "INSTALL.EXE", data, size);
  extractor_started = false;
  host::SetFaultHook(SeeExtractor);
  test_platform::SetCommandTail("/T 1 C GAME A:\\");
  test_platform::RunProgramMain();
  host::SetFaultHook(nullptr);
  Require(extractor_started == extracts);
  return 0;
}
