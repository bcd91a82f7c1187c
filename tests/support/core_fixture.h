// A fixture for tests that call parts of the core directly, without the program
// driver: the temporary drives and the installer's own path, a fresh text
// screen, and the install state and console settings as a program starts them.
#ifndef TAILPACK_TESTS_SUPPORT_CORE_FIXTURE_H_
#define TAILPACK_TESTS_SUPPORT_CORE_FIXTURE_H_

#include "support/installer_fixture.h"

namespace test_platform {

class CoreTest : public InstallerTest {
 protected:
  void SetUp() override;
};

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_CORE_FIXTURE_H_
