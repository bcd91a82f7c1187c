// The one rule for a path that the MS-DOS extractor may create, shared by the
// extractor itself and by every tool that makes or checks an archive for it.
//
// A name is taken as MS-DOS takes it: its ASCII letters upper-cased (UpperCaseAsDos),
// as DOS does with every name it is given. What is left must be the form DOS keeps,
// so that the name in the archive is the name on the disk: DOS cuts long names, drops
// spaces and reads "..." as two levels up, and two names that DOS reads alike would
// otherwise land in one file. Every component is a canonical 8.3 name: 1 to 8
// characters, optionally a dot and 1 to 3 more, each an upper-case letter, a digit or
// one of !#$%&'()-@^_`{}~; none names a DOS device, with or without an extension. No
// drive letter, no leading separator, no empty component. Components are separated by
// '/' or '\'; one trailing separator marks a directory.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_DOS_NAME_RULE_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_DOS_NAME_RULE_H_

#include <stdint.h>

#include "extractor_limits.h"

enum class DosNameFault : uint8_t {
  kNone,
  kEmpty,             // no name at all
  kTooLong,           // longer than kMaxDosPath
  kDriveLetter,       // holds ':'
  kAbsolute,          // starts with a separator
  kEmptyComponent,    // two separators in a row, or one at the end of a trailing one
  kLeavesDirectory,   // a component of dots only: ".", "..", "..." and so on
  kLowerCase,         // a lower-case letter, which DOS would change (names not yet taken as DOS takes them)
  kCharacter,         // a space, control, non-ASCII or other character DOS names cannot hold
  kNotEightThree,     // longer than 8.3, or a second dot, or a dot with nothing around it
  kDevice,            // a name MS-DOS opens as a device (CON, NUL, COM1, ...)
};

struct DosNameCheck {
  DosNameFault fault;
  uint16_t component_start;  // the component at fault, [start, end) in the name
  uint16_t component_end;
  uint16_t at;  // the byte at fault, for kLowerCase and kCharacter
};

// Upper-cases the ASCII letters of the first `length` bytes of `name` in place, as DOS
// does; every other byte stays (a non-ASCII one is left for the rule to refuse).
void UpperCaseAsDos(char* name, uint16_t length);

// Checks the first `length` bytes of `name` by the rule, as they are: a name from an
// archive is upper-cased first.
DosNameCheck CheckDosName(const char* name, uint16_t length);

// A short reason, in words, for a fault ("" for kNone).
const char* DosNameFaultText(DosNameFault fault);

// Whether the path ends in a separator (the form that marks a directory).
bool EndsInSeparator(const char* name, uint16_t length);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_DOS_NAME_RULE_H_
