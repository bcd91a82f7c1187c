// A fixture for whole installer runs: an installer file A:\INSTALL.EXE built
// with the library writer on a temporary A: drive, C: as the target drive, and
// the installer's entry point run in-process with a command tail and keys.
#ifndef TAILPACK_TESTS_SUPPORT_INSTALLER_FIXTURE_H_
#define TAILPACK_TESTS_SUPPORT_INSTALLER_FIXTURE_H_

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "library_io/library_writer.h"
#include "support/installer_members.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/temp_drives.h"
#include "support/test_platform.h"

namespace test_platform {

class InstallerTest : public TempDrivesTest {
 protected:
  void SetUp() override;

  // Writes A:\INSTALL.EXE: a small stub followed by the members' library.
  void WriteInstaller(const std::vector<tailpack::Member>& members);
  void WriteInstallerBytes(const tailpack::Bytes& file);

  // A one-product installer: backdrop, GAME.X00 and a one-piece extractor
  // that writes GAME.EXE and ends with the given exit code.
  void WriteGameInstaller(std::string_view title = "Space Game", int extractor_exit = 0);

  // Runs the installer with this command tail and these keys; the exit code.
  int Run(std::string_view tail, const Keys& keys = Keys());

  // The error log's bytes in a drive's root, or "" when there is none.
  std::string ErrorLog(char drive = 'A');
};

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_INSTALLER_FIXTURE_H_
