// The member library reader over arbitrary file bytes: opening, lookups, listing, line
// and block reads. The tools' reader of the same format is the second opinion: what one
// opens the other must open, with the same entries, and reads must give the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_drives.h"
#include "library_io/library_reader.h"
#include "library/member_library.h"
#include "platform/platform.h"

namespace {

using tailpack::Library;
using tailpack::MemberEntry;

void Require(bool condition) {
  if (!condition) std::abort();
}

Text TextOfString(const std::string& text) { return Text{text.data(), static_cast<uint16_t>(text.size())}; }

// Whether a library is damaged only by a name length above 12, which the tools refuse
// and the installer reads within the name field.
bool OnlyNameLengthIsWrong(std::span<const uint8_t> file) {
  const auto marker = tailpack::FindMarker(file);
  if (!marker || *marker + 6 > file.size()) return false;
  const auto count = static_cast<int16_t>(file[*marker + 4] | file[*marker + 5] << 8);
  if (count < 0 || count > 64 || uint64_t(count) * 21 > *marker) return false;
  const uint64_t start = *marker - uint64_t(count) * 21;
  for (int i = 0; i < count; ++i)
    if (file[start + i * 21] > 12) return true;
  return false;
}

std::string UpperCased(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return name;
}

// The line ReadMemberLine gives from position on, and the position after it.
std::string LineAt(std::span<const uint8_t> file, uint64_t& position) {
  std::string line;
  while (position < file.size() && file[position] != 13) {
    if (line.size() < 255) line += static_cast<char>(file[position]);
    ++position;
  }
  if (position < file.size()) ++position;  // the CR
  if (position < file.size()) ++position;  // the byte after it
  return line;
}

void CheckEntry(std::span<const uint8_t> file, const Library& library, const MemberEntry& entry, FarBlock block) {
  // The last entry of the same name wins; lookups upper-case the query only.
  const std::string query = UpperCased(entry.name);
  std::optional<MemberEntry> found;
  for (const MemberEntry& candidate : library.entries)
    if (candidate.name == query) found = candidate;
  const Text name = TextOfString(entry.name);
  Require(MemberExists(name) == found.has_value());
  Require(MemberSize(name) == (found ? found->size : -1));
  const bool opened = OpenMember(name);
  Require(opened == found.has_value());
  if (!found || found->offset < 0) return;  // no position before the file's start

  constexpr uint16_t kBlock = 4096;
  uint16_t done = 0;
  Require(ReadMemberBlock(block, kBlock, &done));
  const uint64_t offset = uint64_t(found->offset);
  const uint64_t available = offset < file.size() ? file.size() - offset : 0;
  Require(done == (available < kBlock ? available : kBlock));
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.address);
  for (uint16_t i = 0; i < done; ++i) Require(bytes[i] == file[offset + i]);

  OpenMember(name);
  uint64_t position = offset;
  for (int line = 0; line < 3; ++line) {
    const MemberLine read = ReadMemberLine();
    const std::string expected = LineAt(file, position);
    Require(std::string(read.chars, read.length) == expected);
  }
}

// Names listed by an extension: those whose last four characters (or the whole, shorter
// name) are the point and the extension.
void CheckListing(const Library& library, const std::string& extension) {
  const std::string wanted = "." + extension.substr(0, 4);
  std::vector<std::string> expected;
  for (const MemberEntry& entry : library.entries) {
    const std::string tail = entry.name.size() < 4 ? entry.name : entry.name.substr(entry.name.size() - 4);
    if (tail == wanted) expected.push_back(entry.name);
  }
  MemberName name = FindFirstMember(TextOfString(extension));
  for (const std::string& listed : expected) {
    Require(std::string(name.chars, name.length) == listed);
    name = FindNextMember();
  }
  Require(name.length == 0);
  Require(FindNextMember().length == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Drives& drives = fuzz::FreshDrives();
  fuzz::WriteFile(drives.a / "INSTALL.EXE", data, size);
  const std::span<const uint8_t> file(data, size);

  std::optional<Library> library;
  try {
    library = tailpack::ReadLibrary(file);
  } catch (const tailpack::LibraryError&) {
  }

  StartLibraryReader();
  const bool opened = OpenLibrary(TextOf("A:\\INSTALL.EXE"));
  Require(opened == (library.has_value() || OnlyNameLengthIsWrong(file)));
  if (library) {
    FarBlock block;
    Require(AllocateBlock(4096, &block));
    for (const MemberEntry& entry : library->entries) CheckEntry(file, *library, entry, block);
    FreeBlock(block);
    CheckListing(*library, "X00");
    for (const MemberEntry& entry : library->entries)
      if (entry.name.size() >= 3) CheckListing(*library, entry.name.substr(entry.name.size() - 3));
  } else if (opened) {
    // Names cut to their field: lookups and listings stay inside the directory.
    FindFirstMember(TextOf("X00"));
    while (FindNextMember().length > 0) {
    }
    MemberExists(TextOf("INSTALL.BIN"));
  }
  CloseLibrary();
  CloseLibrary();
  return 0;
}
