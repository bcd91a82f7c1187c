// Joining the product's archive pieces from the installer's own file into the
// output file, "sfx.exe" in the target directory.
#ifndef TAILPACK_INSTALL_PIECE_JOIN_H_
#define TAILPACK_INSTALL_PIECE_JOIN_H_

#include "library/bounded_string.h"
#include "platform/platform.h"

// Finds the chosen product's pieces: numbered from 1 without gaps, the last in
// the ".Z0" form, at most nine; false when they are not all there.
bool FindPieces();

// Creates the output file, replacing any entry of that name; reports the
// write error and returns false when it cannot.
bool CreateOutputFile();

// Appends every piece to the output file. False after a copy error (reported,
// the output file removed); a join that does not match the product's checksum
// ends the program as a damaged installer.
bool JoinPieces();

// Appends a member of the library to the run's open output file. When the
// whole member could not be appended, removes the output file, shows the copy
// error and returns false.
bool CopyMemberToFile(FileHandle file, Text member_name);

// Closes and removes the output file; neither failure matters any more.
void DiscardOutputFile();

#endif  // TAILPACK_INSTALL_PIECE_JOIN_H_
