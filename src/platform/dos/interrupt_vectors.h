// The interrupt vectors the program takes over, and the ones it keeps for the
// system: saved at start, exchanged around child programs (all but the
// critical-error vector, whose handler tells the program's errors from a
// child's), put back at exit.
#ifndef TAILPACK_PLATFORM_DOS_INTERRUPT_VECTORS_H_
#define TAILPACK_PLATFORM_DOS_INTERRUPT_VECTORS_H_

// Called by the start-up code before the program's entry point.
extern "C" void InstallInterruptHandlers();

// Gives the system all of its own vectors back; once done, doing it again does
// nothing, so a resident program may take over vectors of its own after it.
void RestoreInterruptVectors();

#endif  // TAILPACK_PLATFORM_DOS_INTERRUPT_VECTORS_H_
