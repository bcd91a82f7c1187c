#include "install/run_errors.h"

#include "console/console.h"
#include "install/error_report.h"
#include "install/run_state.h"
#include "install/state.h"

[[noreturn]] void ReportDamagedInstaller() {
  DrawBackdrop();
  Beep(kAlarmBeep);
  ErrorLine line1;
  Assign(line1, "Sorry, the file ");
  Append(line1, TextOf(g_state.own_path));
  Append(line1, " is damaged.  You'll need to");
  ShowFatalError(TextOf(line1), TextOf("obtain another copy."));
}

void ReportWriteError() {
  ErrorLine line1;
  Assign(line1, "Error writing to directory ");
  Append(line1, TextOf(g_run.target_path));
  ShowError(TextOf(line1), TextOf("Please look into this problem and try again."));
}

void ReportInstallError() {
  ShowError(TextOf("An error occured while installing these files!  Please check"),
            TextOf("the disk and try again."));
}

void ReportDirectoryError(Text level_path) {
  ErrorLine line1;
  Assign(line1, "Error: Cannot create directory ");
  Append(line1, level_path);
  Append(line1, ".");
  ErrorLine line2;
  Assign(line2, "Check drive ");
  Append(line2, TextOf(g_state.drive));
  Append(line2, ": and try again.");
  ShowError(TextOf(line1), TextOf(line2));
}
