/*
 * Builds the run's error messages from the installer's path, the target path and the drive, and
 * hands them to the error report. Outside test mode only ReportDamagedInstaller ends the program.
 */
#include "install/run_errors.h"

#include "console/console.h"
#include "install/error_report.h"
#include "install/run_state.h"
#include "install/state.h"

[[noreturn]] void ReportDamagedInstaller() {
  DrawBackdrop();
  // Only this report in the file sounds the alarm beep before its message.
  Beep(kAlarmBeep);
  ErrorLine line1 = ErrorLineOf("Sorry, the file ", TextOf(g_state.own_path), " is damaged.  You'll need to");
  ShowFatalError(TextOf(line1), TextOf("obtain another copy."));
}

void ReportWriteError() {
  ErrorLine line1 = ErrorLineOf("Error writing to directory ", TextOf(g_run.target_path), "");
  ShowError(TextOf(line1), TextOf("Please look into this problem and try again."));
}

void ReportInstallError() {
  ShowError(TextOf("An error occured while installing these files!  Please check"),
            TextOf("the disk and try again."));
}

void ReportDirectoryError(Text level_path) {
  ErrorLine line1 = ErrorLineOf("Error: Cannot create directory ", level_path, ".");
  ErrorLine line2 = ErrorLineOf("Check drive ", TextOf(g_state.drive), ": and try again.");
  ShowError(TextOf(line1), TextOf(line2));
}
