// An extraction cut short by a signal leaves no file half written: the file
// being written is removed before the process ends.
#pragma once

namespace tailpack {

// The file being written from now on (a path the process can unlink from
// where it stands), or nullptr once it is complete. Kept in a fixed buffer, so
// that a signal handler may read it.
void NoteFileBeingWritten(const char* path);

// SIGINT, SIGTERM and SIGHUP remove the noted file, then end the process by
// the same signal, as it would have ended without the handler.
void RemoveUnfinishedFileOnInterrupt();

}  // namespace tailpack
