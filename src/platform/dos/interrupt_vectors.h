// The interrupt vectors the program takes over, and the ones it keeps for the
// system: saved at start, exchanged around child programs, put back at exit.
#ifndef TAILPACK_PLATFORM_DOS_INTERRUPT_VECTORS_H_
#define TAILPACK_PLATFORM_DOS_INTERRUPT_VECTORS_H_

// Called by the start-up code before the program's entry point.
extern "C" void InstallInterruptHandlers();

// Gives the system its own vectors back, unless a child run has them already.
void RestoreInterruptVectors();

#endif  // TAILPACK_PLATFORM_DOS_INTERRUPT_VECTORS_H_
