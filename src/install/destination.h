// The destination dialog: drive, free space, directory, then the installation.
#ifndef TAILPACK_INSTALL_DESTINATION_H_
#define TAILPACK_INSTALL_DESTINATION_H_

void AskDestination();

#endif  // TAILPACK_INSTALL_DESTINATION_H_
