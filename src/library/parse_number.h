// Text to signed 32-bit number: optional blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits. Anything else gives 0.
#ifndef TAILPACK_LIBRARY_PARSE_NUMBER_H_
#define TAILPACK_LIBRARY_PARSE_NUMBER_H_

#include <stdint.h>

#include "library/bounded_string.h"

int32_t ParseNumber(Text text);

// The value of a hexadecimal digit in either case, or -1.
int HexDigit(char c);

#endif  // TAILPACK_LIBRARY_PARSE_NUMBER_H_
