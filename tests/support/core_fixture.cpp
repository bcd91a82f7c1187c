/*
 * Each core test starts from a fresh text screen, install state and console settings.
 */
#include "support/core_fixture.h"

#include "console/console.h"
#include "install/state.h"

namespace test_platform {

void CoreTest::SetUp() {
  InstallerTest::SetUp();
  StartTextScreen();
  g_state = InstallState{};
  g_console_settings = ConsoleSettings{};
}

}  // namespace test_platform
