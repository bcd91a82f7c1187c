// The buffer the pieces are joined through. The installer holds it while it runs and
// gives it back to the system while a child program runs; a child that stays
// resident can keep it from coming back.
#ifndef TAILPACK_INSTALL_COPY_BUFFER_H_
#define TAILPACK_INSTALL_COPY_BUFFER_H_

// Takes the buffer unless it is held already; false when the system has no room.
bool HoldCopyBuffer();

// Gives the buffer back to the system, if it is held.
void ReleaseCopyBuffer();

#endif  // TAILPACK_INSTALL_COPY_BUFFER_H_
