// What the target drive's letter means to MS-DOS before anything touches it:
// one physical drive can answer to two letters (a single floppy drive is A:
// and B:), and MS-DOS asks the user to swap disks between them.
#ifndef TAILPACK_INSTALL_TARGET_DRIVE_H_
#define TAILPACK_INSTALL_TARGET_DRIVE_H_

#include <stdint.h>

// The drive a letter names, in either case, as the platform numbers drives (0 is A).
inline uint8_t DriveOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  return static_cast<uint8_t>(letter - 'A');
}

// Another letter of the physical drive that the installer runs from: its disk
// would have to be swapped for the installation disk at every block.
bool SharesInstallationDrive(char drive_letter);

// MS-DOS would ask the user to put the drive's disk in first.
bool DriveAsksForDisk(char drive_letter);

// Refuses the installation disk as a target, in the error report's usual way.
void ReportInstallationDisk();

#endif  // TAILPACK_INSTALL_TARGET_DRIVE_H_
