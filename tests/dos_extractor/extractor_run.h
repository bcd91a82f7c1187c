// The MS-DOS extractor run in-process over the host platform: A:\SFX.EXE is the
// program with the archive behind it, C:\ the current directory.
#ifndef TAILPACK_TESTS_DOS_EXTRACTOR_EXTRACTOR_RUN_H_
#define TAILPACK_TESTS_DOS_EXTRACTOR_EXTRACTOR_RUN_H_

#include <string>

#include "support/temp_drives.h"
#include "support/test_platform.h"

namespace dos_extractor_test {

class ExtractorRunTest : public test_platform::TempDrivesTest {
 protected:
  // Runs SFX -o and gives its exit code. The archive sits behind a few program bytes,
  // so that its offsets count from its own first byte, as when it is appended.
  int Extract(const std::string& archive) {
    WriteHostFile('A', "SFX.EXE", "MZ program\r\n" + archive);
    test_platform::SetOwnPath("A:\\SFX.EXE");
    test_platform::SetCommandTail(" -o");
    return test_platform::RunProgramMain();
  }
};

}  // namespace dos_extractor_test

#endif  // TAILPACK_TESTS_DOS_EXTRACTOR_EXTRACTOR_RUN_H_
