// The installation run: target directory, "sfx.exe" joined from the product's
// archive pieces, the extractor run with "-o", and the outcome screens.
#ifndef TAILPACK_INSTALL_INSTALL_RUN_H_
#define TAILPACK_INSTALL_INSTALL_RUN_H_

// Installs the chosen product onto the drive and target directory of the
// install state. Returns after the success or the abort screen.
void InstallProduct();

#endif  // TAILPACK_INSTALL_INSTALL_RUN_H_
