// Reader of the member library appended to the installer's own executable: the
// members' bytes, a directory of 21-byte entries and a trailer at the file's end.
#ifndef TAILPACK_LIBRARY_MEMBER_LIBRARY_H_
#define TAILPACK_LIBRARY_MEMBER_LIBRARY_H_

#include <stdint.h>

#include "library/bounded_string.h"
#include "library/format.h"
#include "platform/platform.h"

typedef BoundedString<kLineCapacity> MemberLine;
typedef BoundedString<kMemberNameCapacity> MemberName;

// Puts the reader into its start state: no library open.
void StartLibraryReader();

// Opens the library at the end of the file at path; false when the file cannot
// be opened or holds no library the installer can find.
bool OpenLibrary(Text path);
void CloseLibrary();

int16_t FindMember(Text name);
bool MemberExists(Text name);
// The library file has one position that every read shares: OpenMember moves it
// to the member's first byte, and reads run on past the member's end into
// whatever follows it. False when there is no such member.
bool OpenMember(Text name);
int32_t MemberSize(Text name);
// The bytes of the named member from the shared position to the member's end:
// negative once reads have run past it, when there is no such member and when
// its entry is damaged.
int32_t MemberBytesLeft(Text name);

// A line up to CR, whose next byte (the LF) is skipped; a line longer than 255
// characters keeps its first 255, the rest read and lost. Callers cut it again
// to the field it fills.
MemberLine ReadMemberLine();
// A line read as a number.
int32_t ReadMemberNumber();

// Reads up to count bytes into the block; *done receives the bytes read. Returns
// false when the operating system reported an error.
bool ReadMemberBlock(FarBlock buffer, uint16_t count, uint16_t* done);

MemberName FindFirstMember(Text extension);
MemberName FindNextMember();

#endif  // TAILPACK_LIBRARY_MEMBER_LIBRARY_H_
