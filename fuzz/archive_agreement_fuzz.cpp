// Each packer's check against its extractor on arbitrary archive bytes: `tailpack sfx`'s
// check (the archive and its data) against the host extractor, and `tailpack sfx --dos`'s
// against the MS-DOS extractor over the test platform, the archive behind a stand-in
// program and the trailer as the packer lays it out. A packer accepts an archive exactly
// when its extractor writes all of it (exit 0); an archive without entries extracts as
// nothing and the packers refuse it on purpose. A disagreement aborts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "host_extractor/archive_extraction.h"
#include "host_extractor/archive_source.h"
#include "fuzz_drives.h"
#include "support/test_platform.h"
#include "tailpack/extractor_archive.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Whether the packer accepts the archive; nothing when it refuses it for holding nothing.
enum class Verdict { kAccepted, kRefused, kEmpty };

// The stand-in for the extractor program in front of the archive.
const tailpack::Bytes kStub{'M', 'Z', ' ', 's', 't', 'u', 'b'};

Verdict PackerVerdict(const tailpack::Bytes& zip, bool dos) {
  try {
    tailpack::MakeSelfExtractor(kStub, zip, "fuzz.zip", dos, true);
    return Verdict::kAccepted;
  } catch (const std::runtime_error& error) {
    return std::string(error.what()).find("holds no") != std::string::npos ? Verdict::kEmpty : Verdict::kRefused;
  }
}

bool HostExtractsAll(const tailpack::Bytes& zip, const fs::path& run) {
  fs::create_directories(run);
  Require(chdir(run.c_str()) == 0);
  bool complete = false;
  try {
    tailpack::MemoryArchive archive(zip);
    complete = tailpack::ExtractArchive(archive, false).Complete();
  } catch (const std::runtime_error&) {
  }
  Require(chdir("/") == 0);
  return complete;
}

bool DosExtractsAll(const tailpack::Bytes& zip, const fuzz::Drives& drives) {
  const tailpack::Bytes program = tailpack::JoinSfx(kStub, zip);
  fuzz::WriteFile(drives.a / "SFX.EXE", program.data(), program.size());
  test_platform::SetOwnPath("A:\\SFX.EXE");
  test_platform::SetCommandTail("");
  return test_platform::RunProgramMain() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Drives& drives = fuzz::FreshDrives();
  const tailpack::Bytes zip(data, data + size);
  const fs::path host_run = drives.root / "host";
  std::error_code error;
  fs::remove_all(host_run, error);

  for (const bool dos : {false, true}) {
    const Verdict verdict = PackerVerdict(zip, dos);
    const bool extracted = dos ? DosExtractsAll(zip, drives) : HostExtractsAll(zip, host_run);
    Require(verdict == Verdict::kEmpty || extracted == (verdict == Verdict::kAccepted));
  }
  return 0;
}
