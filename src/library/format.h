// The installer's data as it lies in its own file, and the screen it draws on:
// each limit written once, for the installer, the packer and the tests. The
// packer's promise to read an installer as the installer reads it rests on it.
#ifndef TAILPACK_LIBRARY_FORMAT_H_
#define TAILPACK_LIBRARY_FORMAT_H_

#include <stdint.h>

// The member library at the file's end: the members' bytes, a directory of
// entries, and a trailer of the marker "JuNX" and a signed 16-bit entry count.
constexpr uint16_t kMaxMembers = 64;  // the directory the installer holds
constexpr uint16_t kTrailerSize = 6;
constexpr uint16_t kMarkerWindow = 1280;  // the marker starts within this many bytes of the end

// One directory entry: the name's length, the name field, then the member's size
// and its offset from the file's first byte, signed 32-bit little-endian.
constexpr uint16_t kMemberNameCapacity = 12;
constexpr uint16_t kEntryNameLengthAt = 0;
constexpr uint16_t kEntryNameAt = 1;
constexpr uint16_t kEntrySizeAt = kEntryNameAt + kMemberNameCapacity;  // 13
constexpr uint16_t kEntryOffsetAt = kEntrySizeAt + 4;                  // 17
constexpr uint16_t kMemberEntrySize = kEntryOffsetAt + 4;              // 21

// The catalogue: products from info members of nine lines, each product's
// archive in pieces BASE.X01 to BASE.X09.
constexpr int16_t kMaxProducts = 7;
constexpr int16_t kMaxPieces = 9;
constexpr uint16_t kInfoLines = 9;
constexpr uint16_t kLineCapacity = 255;  // a longer line keeps its first 255 characters
constexpr uint16_t kSignatureCapacity = 40;  // the first line, "TDS", is compared as kept
constexpr uint16_t kTitleCapacity = 40;
constexpr uint16_t kDirectoryCapacity = 20;
constexpr uint16_t kRunCommandCapacity = 12;

// The text screen and the screen images shown on it: 80 by 25 cells of a
// character and an attribute.
constexpr uint8_t kScreenColumns = 80;
constexpr uint8_t kScreenRows = 25;
constexpr uint16_t kScreenImageSize = kScreenColumns * kScreenRows * 2;  // 4000

#endif  // TAILPACK_LIBRARY_FORMAT_H_
