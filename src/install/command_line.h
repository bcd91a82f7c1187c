// The installer's command line: blank-separated arguments of the command tail.
#ifndef TAILPACK_INSTALL_COMMAND_LINE_H_
#define TAILPACK_INSTALL_COMMAND_LINE_H_

#include <stdint.h>

#include "library/bounded_string.h"

// Argument number n (from 1); empty text when there is no such argument.
// Every byte up to and including the blank separates arguments.
Text CommandArgument(uint16_t n);

#endif  // TAILPACK_INSTALL_COMMAND_LINE_H_
