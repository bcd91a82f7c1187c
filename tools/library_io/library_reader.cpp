/*
 * Turns the raw scan from library_scan into the installer's view of the library, refusing whatever
 * the installer could not open, and hands out member bytes by directory entry. ReadLibrary turns
 * each DirectoryFault into a message and checks name lengths. ReadLibraryFile adds the path to
 * those messages. MemberData checks an entry's bounds against the file span it is given.
 */
#include "library_io/library_reader.h"

#include <string>

#include "library_io/file_bytes.h"

namespace tailpack {

Library ReadLibrary(std::span<const std::uint8_t> file) {
  const LibraryScan scan = ScanLibrary(file);
  // The scan has a directory only when FindMarker stopped at a marker, so this covers a file with
  // no marker bytes and a marker hidden from the installer's scan.
  if (!scan.directory) throw LibraryError("no member library: no marker \"JuNX\" in the last 1280 bytes");
  const Directory& directory = *scan.directory;
  switch (directory.fault) {
    case DirectoryFault::kNone:
      break;
    case DirectoryFault::kNoEntryCount:
      throw LibraryError("the file ends before the entry count that follows the marker");
    case DirectoryFault::kCountOutOfRange:
      throw LibraryError("entry count " + std::to_string(directory.count) + " is outside 0 to 64");
    case DirectoryFault::kBeforeFileStart:
      throw LibraryError("the directory of " + std::to_string(directory.count) +
                         " entries would begin before the start of the file");
  }
  // trailer_offset is kept even for an empty directory, so callers know where the library ends.
  Library library{.entries = {}, .trailer_offset = directory.trailer_offset};
  for (const ScannedEntry& entry : directory.entries) {
    // Entries are numbered from 1 in directory order, so the message counts the entries already
    // accepted plus this one.
    if (entry.name_length > kMemberNameCapacity)
      throw LibraryError("entry " + std::to_string(library.entries.size() + 1) + " has a name length of " +
                         std::to_string(entry.name_length) + ", above 12");
    library.entries.push_back(entry.member);
  }
  return library;
}

Library ReadLibraryFile(const std::filesystem::path& path) {
  try {
    // Read failures come from ReadFileBytes as std::runtime_error, which this handler does not
    // catch, so they pass through with their own text.
    return ReadLibrary(ReadFileBytes(path));
  } catch (const LibraryError& error) {
    throw LibraryError(path.string() + ": " + error.what());
  }
}

std::span<const std::uint8_t> MemberData(std::span<const std::uint8_t> file, const MemberEntry& entry) {
  // The sum is taken in 64 bits, so offset 2147483000 plus size 1000 cannot wrap. For a 100-byte
  // file, offset 90 with size 10 passes and ends exactly at the file's end, while size 11 throws.
  if (entry.offset < 0 || entry.size < 0 ||
      std::uint64_t(entry.offset) + std::uint64_t(entry.size) > file.size())
    throw LibraryError("member \"" + entry.name + "\" reaches outside the file");
  return file.subspan(entry.offset, entry.size);
}

}  // namespace tailpack
