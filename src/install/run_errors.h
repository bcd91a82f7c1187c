// The installation run's error reports.
#ifndef TAILPACK_INSTALL_RUN_ERRORS_H_
#define TAILPACK_INSTALL_RUN_ERRORS_H_

#include "library/bounded_string.h"

// The installer's own file lacks a piece or holds a damaged one; ends the program.
[[noreturn]] void ReportDamagedInstaller();
// The output file cannot be created or closed in the target directory.
void ReportWriteError();
// A piece could not be copied, or the extractor failed.
void ReportInstallError();
// A level of the target directory cannot be created.
void ReportDirectoryError(Text level_path);

#endif  // TAILPACK_INSTALL_RUN_ERRORS_H_
