// The loading of the product catalogue into the install state.
#ifndef TAILPACK_INSTALL_LOAD_CATALOGUE_H_
#define TAILPACK_INSTALL_LOAD_CATALOGUE_H_

// Fills the catalogue and the product count in the install state, or ends the
// program with a fatal error when the installer's data is damaged or missing.
void LoadCatalogue();

#endif  // TAILPACK_INSTALL_LOAD_CATALOGUE_H_
