// The one-line field editor: a drive letter field (capacity 1) or a path field
// that changes only at its end.
#ifndef TAILPACK_CONSOLE_FIELD_EDITOR_H_
#define TAILPACK_CONSOLE_FIELD_EDITOR_H_

#include <stdint.h>

#include "library/bounded_string.h"

typedef BoundedString<255> FieldText;

// Returns the text confirmed with enter, or "!" after escape.
FieldText EditField(uint8_t x, uint8_t y, int16_t capacity, Text initial, Text prefix,
                    Text suffix);

#endif  // TAILPACK_CONSOLE_FIELD_EDITOR_H_
