// The installation run: target directory, "sfx.exe" joined from the product's
// archive pieces, the extractor run with "-o", and the outcome screens.
#ifndef TAILPACK_INSTALL_INSTALL_RUN_H_
#define TAILPACK_INSTALL_INSTALL_RUN_H_

#include <stdint.h>

#include "library/bounded_string.h"
#include "library/format.h"
#include "platform/platform.h"

constexpr uint8_t kMaskDirectories = 0x10;
constexpr uint8_t kMaskEverything = 0x3F;

// Installs the chosen product onto the drive and target directory of the
// install state. Returns after the success or the abort screen.
void InstallProduct();

// Appends a member of the library to the run's open output file. When the
// whole member could not be appended, removes the output file, shows the copy
// error and returns false.
bool CopyMemberToFile(FileHandle file, Text member_name);

bool PathExists(Text path, uint8_t mask);

// Deletes a file; false when the system refused.
bool EraseFile(Text path);

#endif  // TAILPACK_INSTALL_INSTALL_RUN_H_
