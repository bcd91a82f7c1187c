// The installer's one way of reporting an error: two light red lines, then the
// error log and exit code 1 in test mode, exit code 1 for a fatal error, or a
// key press and a return for any other error.
#ifndef TAILPACK_INSTALL_ERROR_REPORT_H_
#define TAILPACK_INSTALL_ERROR_REPORT_H_

#include "library/bounded_string.h"

typedef BoundedString<255> ErrorLine;

// Returns only for a non-fatal error outside test mode.
void ShowError(bool fatal, Text line1, Text line2);

#endif  // TAILPACK_INSTALL_ERROR_REPORT_H_
