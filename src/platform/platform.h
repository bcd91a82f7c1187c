// Everything the installer core may ask of the world. One header of plain free
// functions; the implementation is chosen at link time (host/ or dos/).
//
// Conventions: paths are zero-terminated DOS paths ("C:\GAMES\SFX.EXE", "sfx.exe",
// "A:error.log"). Functions that report success return true on success.
#ifndef TAILPACK_PLATFORM_PLATFORM_H_
#define TAILPACK_PLATFORM_PLATFORM_H_

#include <stddef.h>
#include <stdint.h>

// Memory that the platform hands out and the core only passes between platform
// calls (the copy buffer, the backdrop, the text screen). On DOS these blocks lie
// outside the program's own segment, so the core never dereferences them.
struct FarBlock {
  uintptr_t address;
};

// A block's address plus n is the address of its byte n (on DOS the address is
// linear, segment * 16 + offset), so the core may address a part of a block.
inline FarBlock BlockAt(FarBlock block, uint16_t offset) {
  return FarBlock{block.address + offset};
}

// ---- Process ----------------------------------------------------------------

// The raw command tail: the text after the program name, at most 127 bytes.
// Returns its length; the text is not zero-terminated.
uint16_t GetCommandTail(char* buffer, uint16_t capacity);

// The running executable's full DOS path (for example A:\INSTALL.EXE).
// Returns its length, cut to capacity; the text is not zero-terminated.
uint16_t GetOwnPath(char* buffer, uint16_t capacity);

// Ends the process with the given exit code; open files are closed.
[[noreturn]] void ExitProgram(uint8_t code);

// ---- Memory -----------------------------------------------------------------

// Takes a block of the given size for the rest of the run (or until FreeBlock).
// False when the system has no room for it.
bool AllocateBlock(uint16_t bytes, FarBlock* block);
void FreeBlock(FarBlock block);
void CopyBlock(FarBlock to, FarBlock from, uint16_t count);
// Fills cells (character byte, attribute byte) from the block's first byte on.
void FillCells(FarBlock block, uint16_t cells, uint8_t character, uint8_t attribute);
// Adds count bytes of the block to a running CRC-32 (the checksum of ZIP and zlib):
// start from 0 and pass each result on to the next call.
uint32_t UpdateCrc32(uint32_t crc, FarBlock block, uint16_t count);

// ---- Text screen --------------------------------------------------------------
// 80x25 cells, two bytes each (character, attribute), row by row. Columns and
// rows here count from 0.

// The cell store itself, 4000 bytes in screen image layout.
FarBlock ScreenMemory();
void ScreenPutCell(uint8_t column, uint8_t row, uint8_t character,
                   uint8_t attribute);
// Moves every row up by one; the bottom row becomes blanks in the attribute.
void ScreenScrollUp(uint8_t attribute);
void ScreenSetCursor(uint8_t column, uint8_t row);

// ---- Keyboard -----------------------------------------------------------------

// Waits for one key byte: the character code of an ordinary key, or 0 and then,
// on the next call, the scan code of an extended key. Returns false when the
// user broke off instead (Ctrl-Break, or the end of keyboard input).
bool ReadKeyByte(uint8_t* key);

// True once Ctrl-Break has been pressed; the core ends the program then.
bool BreakRequested();

// ---- Speaker ------------------------------------------------------------------

void ToneStart(uint16_t hertz);
void ToneStop();
void WaitMilliseconds(uint16_t milliseconds);

// ---- Files --------------------------------------------------------------------

typedef int16_t FileHandle;

enum SeekOrigin : uint8_t { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

// Opens an existing file for reading only.
bool FileOpenRead(const char* path, FileHandle* file);
// Creates a file (or empties an existing one) and opens it for writing.
bool FileCreate(const char* path, FileHandle* file);
bool FileClose(FileHandle file);
// Reads and writes report the bytes moved in *done; false means the operating
// system reported an error (a short count alone is no error).
bool FileRead(FileHandle file, void* buffer, uint16_t count, uint16_t* done);
bool FileReadBlock(FileHandle file, FarBlock block, uint16_t count, uint16_t* done);
bool FileWrite(FileHandle file, const void* buffer, uint16_t count, uint16_t* done);
bool FileWriteBlock(FileHandle file, FarBlock block, uint16_t count, uint16_t* done);
// Moves the position; *position receives the new absolute position.
bool FileSeek(FileHandle file, int32_t offset, SeekOrigin origin, int32_t* position);
bool FileDelete(const char* path);

// Attribute bits of directory entries, as MS-DOS has them.
enum : uint8_t {
  kAttributeReadOnly = 0x01,
  kAttributeHidden = 0x02,
  kAttributeSystem = 0x04,
  kAttributeVolume = 0x08,
  kAttributeDirectory = 0x10,
  kAttributeArchive = 0x20,
};

// True when an entry matches the path's last component and each of its hidden,
// system and directory attributes is in the mask (plain files match any mask).
bool FindFirstEntry(const char* path, uint8_t attributes);
bool MakeDirectory(const char* path);
bool SetCurrentDirectory(const char* path);

// Drives: 0 is A, 1 is B, 2 is C and so on.
void SelectDrive(uint8_t drive);
uint8_t CurrentDrive();
// The drive whose disk MS-DOS takes to be in the physical drive behind `drive`.
// That is the drive itself, unless one physical drive serves several letters
// (a machine with one floppy drive has A: and B:) and another of them was used
// last: touching `drive` would then make MS-DOS ask the user to swap disks.
uint8_t ActiveDriveOf(uint8_t drive);
// Free bytes on a drive (1 is A, 2 is B, ... as MS-DOS numbers them here), or -1
// when the drive does not exist or cannot be read.
int32_t DiskFreeBytes(uint8_t drive_number);

// Creates a file under a name that no entry of a directory has, and opens it
// for writing. `path` holds the directory, ending in a separator (".\" for the
// current one), and room for 13 more bytes, where the new name is appended.
bool FileCreateTemporary(char* path, FileHandle* file);
// Renames a file within its directory; fails when `to` exists.
bool FileRename(const char* from, const char* to);
// Whether the path names a character device (CON, NUL, or one that a driver
// installed, such as EMMXXXX0) rather than a file.
bool IsCharacterDevice(const char* path);
// Sets the date and time of a file open for writing, in the packed MS-DOS form
// (date: years since 1980 << 9 | month << 5 | day; time: hours << 11 |
// minutes << 5 | seconds / 2). Called after the last write, it is what the file
// keeps when it is closed.
bool FileSetDateTime(FileHandle file, uint16_t date, uint16_t time);
// Sets a file's read-only, hidden, system and archive attributes (the other
// bits must be 0).
bool SetFileAttributes(const char* path, uint8_t attributes);

// ---- Child programs -----------------------------------------------------------

// Runs a program to its end. The tail is the argument text (at most 126 bytes).
// Returns false when it could not be started.
bool RunProgram(const char* path, const char* tail, uint8_t tail_length);
// The last child's return code: high byte the termination type (0 for a normal
// end), low byte its exit code; kChildNotRun when it could not be started.
uint16_t ChildReturnCode();
constexpr uint16_t kChildNotRun = 0xFFFF;
// Swaps the installer's interrupt handlers with those the system had at start.
void ExchangeInterruptVectors();

#endif  // TAILPACK_PLATFORM_PLATFORM_H_
