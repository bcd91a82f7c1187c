// What the small resident helpers (KEYFEED and the DOSBox tests' watchers) share:
// the words of their command line, taking over an interrupt, and staying in memory.
#ifndef TAILPACK_PLATFORM_DOS_RESIDENT_PROGRAM_H_
#define TAILPACK_PLATFORM_DOS_RESIDENT_PROGRAM_H_

#include <stdint.h>

// Copies the command line's word `index` (counted from 0; words are separated by
// blanks) into `out`, zero-terminated and cut to fit. False when there is no such word.
bool CommandWord(uint16_t index, char* out, uint16_t capacity);

// Puts the handler, in this program's segment, in place of interrupt `number`'s
// vector; returns the vector it had (segment in the high half).
uint32_t TakeOverVector(uint8_t number, void (*handler)());

// Gives the system back the vectors the start-up code took, then ends and keeps the
// program's memory up to `end` (its stack and everything after it are given back).
[[noreturn]] void StayResident(const void* end);

#endif  // TAILPACK_PLATFORM_DOS_RESIDENT_PROGRAM_H_
