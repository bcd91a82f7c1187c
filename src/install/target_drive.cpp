/*
 * Compares the platform's ActiveDriveOf results to tell when a letter reaches another letter's
 * physical drive.
 */
#include "install/target_drive.h"

#include "install/error_report.h"
#include "install/state.h"
#include "platform/platform.h"

bool SharesInstallationDrive(char drive_letter) {
  // An empty own path gives no drive to compare against, so nothing is refused.
  if (g_state.own_path.length == 0) return false;
  uint8_t drive = DriveOfLetter(drive_letter), own = DriveOfLetter(g_state.own_path.chars[0]);
  return drive != own && ActiveDriveOf(drive) == ActiveDriveOf(own);
}

bool DriveAsksForDisk(char drive_letter) {
  uint8_t drive = DriveOfLetter(drive_letter);
  return ActiveDriveOf(drive) != drive;
}

void ReportInstallationDisk() {
  ShowError(TextOf("You can't install this game onto the installation disk!"), TextOf(""));
}
