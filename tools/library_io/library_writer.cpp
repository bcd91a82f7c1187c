/*
 * Lays out and encodes member libraries, then confirms the installer would find the result.
 * BuildInstaller runs the whole chain. PlanDirectory checks names and sizes and assigns absolute
 * offsets. The stub and member bytes are concatenated, and EncodeDirectory appends the entries and
 * trailer through AppendRawEntry and AppendTrailer. CheckTrailerFound then replays the installer's
 * marker scan over the finished bytes.
 */
#include "library_io/library_writer.h"

#include <algorithm>
#include <limits>
#include <set>

#include "library_io/library_scan.h"

namespace tailpack {
namespace {

// The largest value a signed 32-bit field holds; sizes and offsets are checked against it before
// they are narrowed into MemberEntry.
constexpr std::uint64_t kMaxField = std::numeric_limits<std::int32_t>::max();

void AppendLittleEndian(Bytes& out, std::uint32_t value, int width) {
  // Least significant byte first: 0x1234 at width 2 becomes 34 12.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

void CheckMemberName(std::string_view name) {
  if (name.empty()) throw LibraryError("member name is empty");
  if (name.size() > kMemberNameCapacity)
    throw LibraryError("member name " + Quoted(name) + " is longer than 12 characters");
  // Only ASCII a to z are refused; every other byte passes.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    throw LibraryError("member name " + Quoted(name) +
                       " has lower-case letters; the installer only finds upper-case names");
}

std::vector<MemberEntry> PlanDirectory(std::uint64_t stub_size, std::span<const MemberPlan> members) {
  if (members.size() > kMaxMembers)
    throw LibraryError(std::to_string(members.size()) + " members; the installer reads at most 64");
  std::vector<MemberEntry> entries;
  // The views point into the callers' MemberPlan names, which outlive this loop.
  std::set<std::string_view> seen;
  std::uint64_t offset = stub_size;
  for (const MemberPlan& member : members) {
    CheckMemberName(member.name);
    if (!seen.insert(member.name).second)
      throw LibraryError("member name " + Quoted(member.name) +
                         " is given twice; the installer would only find the later one");
    if (member.size > kMaxField)
      throw LibraryError("member " + Quoted(member.name) + " has " + std::to_string(member.size) +
                         " bytes; a member holds at most 2147483647");
    // Each offset is stub_size plus all earlier sizes: a 1000-byte stub followed by members of 500
    // and 300 bytes gives offsets 1000 and 1500.
    if (offset > kMaxField)
      throw LibraryError("member " + Quoted(member.name) + " would start at byte " +
                         std::to_string(offset) + ", beyond the largest offset 2147483647");
    entries.push_back({member.name, static_cast<std::int32_t>(member.size),
                       static_cast<std::int32_t>(offset)});
    offset += member.size;
  }
  return entries;
}

Bytes EncodeDirectory(std::span<const MemberEntry> entries) {
  Bytes out;
  // No name_length is given, so each entry stores its name's own length.
  for (const MemberEntry& entry : entries) AppendRawEntry(out, {entry.name, entry.size, entry.offset});
  // The count is narrowed to 16 bits; PlanDirectory has already limited it to 64.
  AppendTrailer(out, static_cast<std::int16_t>(entries.size()));
  return out;
}

Bytes BuildInstaller(std::span<const std::uint8_t> stub, std::span<const Member> members) {
  std::vector<MemberPlan> plans;
  // Planning from names and sizes gives the same layout the stub and member bytes are then given
  // below.
  for (const Member& member : members) plans.push_back({member.name, member.data.size()});
  const std::vector<MemberEntry> entries = PlanDirectory(stub.size(), plans);

  Bytes file(stub.begin(), stub.end());
  for (const Member& member : members) file.insert(file.end(), member.data.begin(), member.data.end());
  // The trailer follows the members and 21 bytes per entry: three entries after 5000 bytes put it
  // at 5063.
  const std::uint64_t trailer_offset = file.size() + entries.size() * kMemberEntrySize;
  const Bytes directory = EncodeDirectory(entries);
  file.insert(file.end(), directory.begin(), directory.end());
  // Checked on the finished file, because marker bytes near the end of the stub or members, or in
  // the directory, can stop the installer's scan early.
  CheckTrailerFound(file, trailer_offset);
  return file;
}

void CheckTrailerFound(std::span<const std::uint8_t> file, std::uint64_t trailer_offset) {
  const std::optional<std::uint64_t> found = FindMarker(file);
  // An optional compares equal to a number only when it holds that same number.
  if (found == trailer_offset) return;
  if (found)
    throw LibraryError("the marker bytes \"JuNX\" occur at byte " + std::to_string(*found) +
                       ", within the last 1280 bytes before the trailer; the installer would "
                       "take them for the trailer");
  // Nothing was found even though the trailer is present, so a partial match just before it
  // consumed the marker's first byte.
  throw LibraryError("the installer would not find the trailer: the bytes just before it "
                     "begin the marker \"JuNX\" and hide it from the installer's scan");
}

void AppendRawEntry(Bytes& out, const RawEntry& entry) {
  const std::size_t stored = std::min<std::size_t>(entry.name.size(), kMemberNameCapacity);
  // Each entry is one length byte, 12 name bytes, then 4-byte size and offset, 21 bytes in all.
  // "SETUP.EXE" writes length 9, its 9 bytes and 3 zero bytes.
  out.push_back(entry.name_length.value_or(static_cast<std::uint8_t>(stored)));
  out.insert(out.end(), entry.name.begin(), entry.name.begin() + stored);
  out.insert(out.end(), kMemberNameCapacity - stored, 0);
  AppendLittleEndian(out, static_cast<std::uint32_t>(entry.size), 4);
  AppendLittleEndian(out, static_cast<std::uint32_t>(entry.offset), 4);
}

void AppendTrailer(Bytes& out, std::int16_t count) {
  out.insert(out.end(), kMarker.begin(), kMarker.end());
  // Casting to uint16 keeps the bit pattern, so a count of -1 is written as FF FF.
  AppendLittleEndian(out, static_cast<std::uint16_t>(count), 2);
}

}  // namespace tailpack
