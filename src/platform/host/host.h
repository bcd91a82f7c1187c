// The host platform's own interface: what the Linux entry point, the terminal
// front end and the tests need beyond platform.h.
#ifndef TAILPACK_PLATFORM_HOST_HOST_H_
#define TAILPACK_PLATFORM_HOST_HOST_H_

#include <stdint.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "charset/code_page_437.h"
#include "library/format.h"

namespace host {

// ---- Start-up and reset -------------------------------------------------------

// Mounts the drives (A: the executable's directory, C: the working directory,
// then TAILPACK_DRIVE_A ... TAILPACK_DRIVE_Z, the letter in either case),
// selects the first drive, and takes the command tail and the own path from the
// command line. A drive variable that is empty, names no directory, names no
// drive or is given in both cases ends the process with a message and code 1.
void StartHost(int argc, char** argv);

// Back to the state before start-up: no drives, current drive C, empty command
// tail and own path, files closed, blocks freed, a blank screen, the cursor at
// the top left, the process back in its first working directory.
void ResetHost();

void SetCommandTail(std::string_view tail);
void SetOwnPath(std::string_view dos_path);

// ---- Drives -------------------------------------------------------------------

// Maps a drive letter (either case) onto a host directory; false when the
// directory does not exist. The drive's current directory becomes its root.
bool MountDrive(char letter, const std::filesystem::path& root);
void UnmountDrive(char letter);
// Makes `letter` a second name of the physical drive of `active`, whose disk is
// taken to be in it, as MS-DOS names the one floppy drive of a machine A: and B:.
void ShareDrive(char letter, char active);
// The canonical host directory a drive is mapped onto.
std::optional<std::filesystem::path> MountRoot(char letter);
// The host path a DOS path stands for, or nothing when its drive is not ready
// or the path would leave the drive's mount.
std::optional<std::filesystem::path> HostPath(std::string_view dos_path);

// ---- Files --------------------------------------------------------------------

void CloseAllFiles();
// Deletes the files created for writing that are still open: what a break
// leaves of a file cut short (the partial sfx.exe of a join). Called when the
// program ends on a break, before the files are closed.
void RemoveUnfinishedFiles();

// ---- Screen -------------------------------------------------------------------
// Columns and rows count from 0, as in platform.h.

inline constexpr int kScreenColumns = ::kScreenColumns;
inline constexpr int kScreenRows = ::kScreenRows;

struct Cell {
  uint8_t character;
  uint8_t attribute;
};
Cell ScreenCell(int column, int row);

struct CursorPosition {
  int column;
  int row;
};
CursorPosition ScreenCursor();

// Fills the screen with blanks in light grey on black and homes the cursor.
void ClearScreenStore();

// ---- Screen text ----------------------------------------------------------------

// The screen as 25 lines of UTF-8 text, each 80 characters and a line feed.
std::string ScreenText();
bool WriteScreenDump(const std::filesystem::path& file);

// ---- Display hooks -------------------------------------------------------------
// Provided by the front end linked with the host platform (the terminal, or the
// test platform). A child program gets the real terminal to itself in between.

void SuspendDisplay();
void ResumeDisplay();
// The core works on without waiting for a key (a file, directory or process
// service is starting): the front end shows what was written meanwhile, at
// most every 50 ms or so, so that long work stands under its own screen.
void RefreshDisplay();

// ---- Child programs -------------------------------------------------------------

// The process id of the child program running now, or 0. Signal handlers read
// it to hand a request to end on to the child.
pid_t RunningChild();

// ---- Fault injection ------------------------------------------------------------
// Tests make a service fail at a chosen call, the way a full disk, a removed
// floppy or a damaged file would, to see that the installer keeps its promises.

enum class Service : uint8_t {
  kFileOpen,
  kFileCreate,
  kFileRead,
  kFileWrite,
  kFileClose,
  kFileSeek,
  kFileDelete,
  kFindFirst,
  kMakeDirectory,
  kSetDirectory,
  kSelectDrive,
  kDiskFree,
  kRunProgram,
  kAllocate,
  kFileRename,
};

enum class Fault : uint8_t {
  kNone,   // the call does its work
  kError,  // the call does nothing and reports an error (a close still frees the handle)
  kShort,  // a read or write moves half the bytes asked for and reports no error
};

struct ServiceCall {
  Service service;
  const char* path;  // the DOS path of the services that take one, else nullptr
  int file;          // the handle of the services on an open file, else -1
  uint16_t count;    // the bytes a read, a write or an allocation asks for
};

using FaultHook = Fault (*)(const ServiceCall& call);
// The hook is asked before every call of a service and decides its fault.
// Without one (nullptr, also after ResetHost) every call does its work.
void SetFaultHook(FaultHook hook);

}  // namespace host

#endif  // TAILPACK_PLATFORM_HOST_HOST_H_
