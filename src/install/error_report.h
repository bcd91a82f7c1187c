// The installer's one way of reporting an error: two light red lines, then the
// error log and exit code 1 in test mode, exit code 1 for a fatal error, or a
// key press and a return for any other error.
#ifndef TAILPACK_INSTALL_ERROR_REPORT_H_
#define TAILPACK_INSTALL_ERROR_REPORT_H_

#include "library/bounded_string.h"

typedef BoundedString<255> ErrorLine;

// An error line that names something: the text before it, the name, the text after.
ErrorLine ErrorLineOf(const char* before, Text name, const char* after);

// Reports an error the user can go on from: after a key press outside test
// mode; in test mode the program ends. Lines are cut to 255 characters.
void ShowError(Text line1, Text line2);

// Reports an error the program cannot go on from, and ends it.
[[noreturn]] void ShowFatalError(Text line1, Text line2);

#endif  // TAILPACK_INSTALL_ERROR_REPORT_H_
