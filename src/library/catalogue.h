// The product catalogue: the products the menu offers, read from the info
// members, and the closing "EXIT" entry.
#ifndef TAILPACK_LIBRARY_CATALOGUE_H_
#define TAILPACK_LIBRARY_CATALOGUE_H_

// Fills the catalogue and the product count in the install state, or ends the
// program with a fatal error when the installer's data is damaged or missing.
void LoadCatalogue();

#endif  // TAILPACK_LIBRARY_CATALOGUE_H_
