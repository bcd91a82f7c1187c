// The MS-DOS extractor run in-process over the host platform: A:\SFX.EXE is the
// program with the archive behind it, C:\ the current directory unless a test
// moves into C:\ONE\TWO.
#ifndef TAILPACK_TESTS_DOS_EXTRACTOR_EXTRACTOR_RUN_H_
#define TAILPACK_TESTS_DOS_EXTRACTOR_EXTRACTOR_RUN_H_

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/temp_drives.h"
#include "support/test_platform.h"

namespace dos_extractor_test {

class ExtractorRunTest : public test_platform::TempDrivesTest {
 protected:
  // Runs SFX with the tail (-o unless told) and gives its exit code. The archive sits
  // behind a few program bytes, so that its offsets count from its own first byte, as
  // when it is appended.
  int Extract(const std::string& archive, const char* tail = " -o") {
    PutProgram(archive);
    return Run(tail);
  }
  void PutProgram(const std::string& archive) { WriteHostFile('A', "SFX.EXE", "MZ program\r\n" + archive); }
  int Run(const char* tail = " -o") {
    test_platform::SetOwnPath("A:\\SFX.EXE");
    test_platform::SetCommandTail(tail);
    return test_platform::RunProgramMain();
  }

  // Makes C:\ONE\TWO the current directory, two levels below the root, so that a
  // name that climbs out has somewhere to land.
  void MoveIntoNestedDirectory() {
    std::filesystem::create_directories(Drive('C') / "ONE" / "TWO");
    ASSERT_TRUE(SetCurrentDirectory("C:\\ONE\\TWO"));
  }
};

}  // namespace dos_extractor_test

#endif  // TAILPACK_TESTS_DOS_EXTRACTOR_EXTRACTOR_RUN_H_
