// The product catalogue: the products the menu offers, read from the info
// members, and the closing "EXIT" entry.
#ifndef TAILPACK_LIBRARY_CATALOGUE_H_
#define TAILPACK_LIBRARY_CATALOGUE_H_

#include <stdint.h>

// An info member may hold a tenth line, "CRC32 " and eight hexadecimal digits:
// the CRC-32 of the product's joined archive pieces. A reader of nine lines
// never sees it.
constexpr char kChecksumTag[] = "CRC32 ";
constexpr uint16_t kChecksumTagLength = 6;
constexpr uint16_t kChecksumDigits = 8;

// Fills the catalogue and the product count in the install state, or ends the
// program with a fatal error when the installer's data is damaged or missing.
void LoadCatalogue();

#endif  // TAILPACK_LIBRARY_CATALOGUE_H_
