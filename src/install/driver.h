// The installer's spine: start-up, the run and its end.
#ifndef TAILPACK_INSTALL_DRIVER_H_
#define TAILPACK_INSTALL_DRIVER_H_

// The entry point of the installer once the platform has started: prepares the
// console and the library reader, runs the installer and ends the program with
// exit code 0. Other ways out end the program inside the parts that take them.
[[noreturn]] void ProgramMain();

// Runs the installer from start-up to the "Thank you." screen.
void RunInstaller();

#endif  // TAILPACK_INSTALL_DRIVER_H_
