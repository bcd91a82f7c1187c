#include "library/member_library.h"

#include "library/parse_number.h"

namespace {

struct LibraryReader {
  FileHandle file;
  bool open;
  uint8_t directory[kMaxMembers * kMemberEntrySize];
  int16_t entry_count;
  int16_t search_position;
  BoundedString<4> extension;
};

LibraryReader reader;

// The marker is completed at run time so that the program image never holds it
// whole: a scan of the installer file must find only the real trailer.
char marker[4] = {'_', 'u', 'N', 'X'};

const uint8_t* Entry(int16_t number) {
  return reader.directory + (number - 1) * kMemberEntrySize;
}

// A length byte above the field's size cannot be trusted; the name is never
// read past its 12-byte field.
Text EntryName(int16_t number) {
  const uint8_t* entry = Entry(number);
  uint8_t stored = entry[kEntryNameLengthAt];
  uint16_t length = stored <= kMemberNameCapacity ? stored : kMemberNameCapacity;
  return Text{reinterpret_cast<const char*>(entry + kEntryNameAt), length};
}

int32_t ReadInt32(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) |
                              static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 |
                              static_cast<uint32_t>(bytes[3]) << 24);
}

bool ReadByte(uint8_t* byte) {
  uint16_t done = 0;
  return FileRead(reader.file, byte, 1, &done) && done == 1;
}

// Looks for the marker one byte per read. A byte that breaks a partial match is
// not compared again with the marker's first byte.
bool ScanForMarker() {
  uint16_t matched = 0;
  uint8_t byte;
  while (matched < 4) {
    if (!ReadByte(&byte)) return false;
    if (byte == static_cast<uint8_t>(marker[matched]))
      ++matched;
    else
      matched = 0;
  }
  return true;
}

}  // namespace

void StartLibraryReader() {
  reader.open = false;
  reader.entry_count = 0;
  reader.search_position = 1;
  Clear(reader.extension);
}

bool OpenLibrary(Text path) {
  char name[80];
  CopyToZeroTerminated(TextPart(path, 0, 79), name, sizeof name);
  if (!FileOpenRead(name, &reader.file)) return false;
  reader.open = true;
  marker[0] = 'J';

  // A file shorter than the marker window is scanned from its first byte.
  int32_t size = 0;
  if (FileSeek(reader.file, 0, kSeekFromEnd, &size)) {
    int32_t start = size > kMarkerWindow ? size - kMarkerWindow : 0;
    int32_t position;
    FileSeek(reader.file, start, kSeekFromStart, &position);
  }

  if (!ScanForMarker()) return false;

  uint8_t count_bytes[2];
  uint16_t done = 0;
  if (!FileRead(reader.file, count_bytes, 2, &done) || done != 2) return false;
  int16_t count = static_cast<int16_t>(count_bytes[0] | count_bytes[1] << 8);
  // The directory storage holds 64 entries; any other count means damage.
  if (count < 0 || count > kMaxMembers) return false;

  int32_t here = 0;
  if (!FileSeek(reader.file, 0, kSeekFromCurrent, &here)) return false;
  int32_t directory_start = here - kTrailerSize - static_cast<int32_t>(count) * kMemberEntrySize;
  if (directory_start < 0) return false;
  if (!FileSeek(reader.file, directory_start, kSeekFromStart, &here)) return false;

  uint16_t bytes = static_cast<uint16_t>(count * kMemberEntrySize);
  if (!FileRead(reader.file, reader.directory, bytes, &done) || done != bytes) return false;
  reader.entry_count = count;
  return true;
}

void CloseLibrary() {
  if (reader.open) FileClose(reader.file);
  reader.open = false;
}

int16_t FindMember(Text name) {
  BoundedString<79> query;
  Clear(query);
  for (uint16_t i = 0; i < name.length; ++i) {
    char c = name.chars[i];
    AppendChar(query, c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  }
  int16_t found = 0;
  for (int16_t number = 1; number <= reader.entry_count; ++number)
    if (TextEqual(TextOf(query), EntryName(number))) found = number;
  return found;
}

bool MemberExists(Text name) { return FindMember(name) > 0; }

bool OpenMember(Text name) {
  int16_t number = FindMember(name);
  if (number == 0) return false;
  int32_t position;
  FileSeek(reader.file, ReadInt32(Entry(number) + kEntryOffsetAt), kSeekFromStart, &position);
  return true;
}

int32_t MemberSize(Text name) {
  int16_t number = FindMember(name);
  return number == 0 ? -1 : ReadInt32(Entry(number) + kEntrySizeAt);
}

int32_t MemberBytesLeft(Text name) {
  int16_t number = FindMember(name);
  int32_t here = 0;
  if (number == 0 || !FileSeek(reader.file, 0, kSeekFromCurrent, &here)) return -1;
  int32_t offset = ReadInt32(Entry(number) + kEntryOffsetAt);
  int32_t size = ReadInt32(Entry(number) + kEntrySizeAt);
  // A damaged entry, or a position before the member: nothing read is the member's.
  if (offset < 0 || size < 0 || here < offset) return -1;
  return size - (here - offset);
}

MemberLine ReadMemberLine() {
  MemberLine line;
  Clear(line);
  uint8_t byte;
  while (ReadByte(&byte) && byte != 13) AppendChar(line, static_cast<char>(byte));
  ReadByte(&byte);  // the LF of a CR LF pair, whatever it is
  return line;
}

int32_t ReadMemberNumber() {
  MemberLine line = ReadMemberLine();
  return ParseNumber(TextOf(line));
}

bool ReadMemberBlock(FarBlock buffer, uint16_t count, uint16_t* done) {
  *done = 0;
  if (count == 0) return true;
  return FileReadBlock(reader.file, buffer, count, done);
}

MemberName FindFirstMember(Text extension) {
  Assign(reader.extension, extension);
  reader.search_position = 0;
  return FindNextMember();
}

MemberName FindNextMember() {
  MemberName name;
  Clear(name);
  BoundedString<5> wanted;
  Assign(wanted, ".");
  Append(wanted, TextOf(reader.extension));
  while (reader.search_position < reader.entry_count) {
    ++reader.search_position;
    Text entry = EntryName(reader.search_position);
    uint16_t tail = entry.length < 4 ? entry.length : 4;
    if (TextEqual(TextPart(entry, entry.length - tail, tail), TextOf(wanted))) {
      Assign(name, entry);
      return name;
    }
  }
  return name;
}
