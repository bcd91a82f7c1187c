/*
 * Runs the DOS extractor's own archive code on bytes in memory. FindArchive gives that code a read
 * callback over a MemoryFile, so it finds the end record just as it would in its own file.
 * CheckArchive reports each refused entry through CollectRefusal into a thread-local list, and
 * CheckDosZip turns the refusals, or an archive that cannot be found, into runtime_error messages.
 * The host ZIP reader is used only to explain why no archive was found. CheckDosZipData and
 * WithDosNames run after CheckDosZip, and both walk the directory records through ForEachEntry.
 */
#include "tailpack/dos_zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "dos_extractor/archive_check.h"
#include "dos_extractor/crc32.h"
#include "dos_extractor/dos_name_rule.h"
#include "dos_extractor/entry_names.h"
#include "dos_extractor/zip_archive.h"
#include "host_extractor/archive_source.h"
#include "host_extractor/sfx_trailer.h"
#include "host_extractor/zip_directory.h"
#include "tailpack/dos_name_suggestion.h"

namespace tailpack {
namespace {

// The extractor looks for the end record only this far from the end of its file: far
// enough for the longest comment behind the 16-byte trailer.
constexpr std::uint64_t kEndSearchBytes = 65536 + kEndRecordSize + kSfxTrailerSize;
// It keeps file positions and sizes in signed 32-bit numbers.
constexpr std::uint64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

std::string Quoted(const std::string& text) { return "\"" + PrintableName(text) + "\""; }

// The extractor's file as the packer has it: the archive, then the bytes appended behind
// it (the trailer, read as zeros: it holds no signature).
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::uint64_t size;
};

bool ReadMemory(const ZipArchive& archive, std::int32_t position, std::uint8_t* buffer, std::uint16_t count) {
  const auto& file = *static_cast<const MemoryFile*>(archive.memory);
  // Bytes past the archive but within size belong to the appended trailer and read as zeros. A
  // read that would end beyond size fails, as a read past the real file would.
  if (position < 0 || static_cast<std::uint64_t>(position) + count > file.size) return false;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint64_t at = static_cast<std::uint64_t>(position) + i;
    buffer[i] = at < file.bytes.size() ? file.bytes[at] : 0;
  }
  return true;
}

// The archive in the file, found as the extractor finds it, or nothing.
std::optional<ZipArchive> FindArchive(const MemoryFile& file) {
  PrepareCrc32();
  ZipArchive archive{};
  archive.read = ReadMemory;
  archive.memory = &file;
  // The cast stays in range because CheckDosZip refuses any file larger than kMaxPosition, and the
  // other callers must pass archives it accepted.
  archive.size = static_cast<std::int32_t>(file.size);
  if (!FindZipArchive(&archive)) return std::nullopt;
  return archive;
}

// The extractor's reason for refusing an entry, in the packer's fuller words where it has them.
std::string Explained(const ZipEntry& entry, std::string_view reason) {
  // A name longer than kMaxEntryName is not looked up here, so the extractor's reason stands
  // unless one of the cases below applies.
  if (entry.name_length <= kMaxEntryName)
    if (std::optional<std::string> name = DosNameRefusal(entry.name)) return *name;
  if (reason == "unsupported compression")
    return "compression method " + std::to_string(entry.method) + " (the DOS extractor reads stored and deflated)";
  if (reason == "encrypted") return "encrypted: it needs a password, which the DOS extractor cannot ask for";
  return std::string(reason);
}

// The lines of the refusals of one check; the check tells them through a plain function.
thread_local std::vector<std::string>* refusal_lines = nullptr;

void CollectRefusal(const ZipEntry* entry, const char* reason) {
  refusal_lines->push_back(entry != nullptr ? Quoted(entry->name) + ": " + Explained(*entry, reason) : reason);
}

// Why the extractor finds no archive it can follow, in the host reader's words.
std::string WhyUnreadable(std::span<const std::uint8_t> bytes, std::size_t trailer_size) {
  MemoryArchive zip(bytes);
  // The host reader gets the span the extractor leaves for the search once the trailer is counted.
  // With a 16-byte trailer that is 65536 + kEndRecordSize bytes; with none, all of
  // kEndSearchBytes.
  const std::uint64_t searched = kEndSearchBytes > trailer_size ? kEndSearchBytes - trailer_size : 0;
  try {
    if (ReadZipDirectory(zip, searched).zip64) return "a ZIP64 archive";
  } catch (const ZipFormatError& error) {
    // A comment that pushes the end record out of the extractor's reach is worth naming.
    try {
      // Only the limited search failed, so the end record exists but lies too far from the end;
      // every byte after it belongs to the comment.
      const std::uint64_t comment = bytes.size() - ReadZipDirectory(zip).end_record - kEndRecordSize;
      return "its comment of " + std::to_string(comment) +
             " bytes is too long: the DOS extractor looks for the end record only in the last " +
             std::to_string(kEndSearchBytes) + " bytes of its file, so with " + std::to_string(trailer_size) +
             " bytes behind the archive a comment may have " + std::to_string(searched - kEndRecordSize) + " bytes";
    } catch (const ZipFormatError&) {
      // There is no end record at all, so the host reader's own complaint is used as the
      // explanation.
      return error.what();
    }
  }
  // Reached when the host reader finds a plain ZIP within reach that the extractor still could not
  // follow.
  return "its end record points outside the file, or to ZIP64 records";
}

// Every entry's directory record, in order.
template <typename Visit>
void ForEachEntry(const ZipArchive& archive, Visit visit) {
  std::int32_t position = archive.directory_start;
  for (std::uint16_t i = 0; i < archive.entry_count; ++i) {
    const std::int32_t record = position;
    ZipEntry entry;
    // Each record was already read by CheckArchive, so a failure here is a logic error rather than
    // bad input.
    if (!ReadZipEntry(archive, &position, &entry)) throw std::logic_error("entry read after the check");
    visit(entry, record);
  }
}

// The entry's data unpacked as the extractor unpacks it: at most its compressed size read,
// never more than its size written. Whether that gives its size and CRC.
bool DataIsSound(std::span<const std::uint8_t> data, const ZipEntry& entry) {
  const auto size = static_cast<std::uint64_t>(entry.size);
  if (entry.method == kMethodStored)
    return crc32(0, data.data(), static_cast<uInt>(data.size())) == entry.crc;
  z_stream stream{};
  // Negative window bits select raw deflate, since ZIP entries carry no zlib header.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  std::vector<std::uint8_t> block(1 << 16);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  std::uint64_t written = 0;
  uLong crc = crc32(0, nullptr, 0);
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = block.data();
    stream.avail_out = static_cast<uInt>(block.size());
    status = inflate(&stream, Z_NO_FLUSH);
    const std::uint64_t count = block.size() - stream.avail_out;
    // Output beyond the stated size breaks the loop while status is still Z_OK, so the result is
    // false.
    if (count > size - written) break;
    crc = crc32(crc, block.data(), static_cast<uInt>(count));
    written += count;
  }
  inflateEnd(&stream);
  // All three are needed: a stream that ends early leaves written short, and one that ends at the
  // right size can still differ in CRC.
  return status == Z_STREAM_END && written == size && crc == entry.crc;
}

// Why the name is refused as DOS takes it (upper-cased), without a fitting name; the part
// at fault is quoted as the name spells it.
std::optional<std::string> DosNameFaultReason(const std::string& stored) {
  std::string name = stored;
  const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF));
  // The check runs on the upper-cased copy so that lowercase letters pass. The quoted component is
  // cut from the stored spelling at the same offsets.
  UpperCaseAsDos(name.data(), length);
  const DosNameCheck check = CheckDosName(name.data(), length);
  const std::string component = stored.substr(check.component_start, check.component_end - check.component_start);
  const char at = check.at < stored.size() ? stored[check.at] : '\0';
  // Only a component that starts with a dot and holds more than dots gets the hidden-file advice,
  // for example ".profile". A component of dots alone is left to the switch.
  if (check.fault != DosNameFault::kNone && component.starts_with('.') &&
      component.find_first_not_of('.') != std::string::npos)
    return Quoted(component) +
           " starts with a dot, as the names of hidden files on Unix do: it is no 8.3 name, which has 1 to 8 "
           "characters before its dot; leave the file out of the product or rename it";
  switch (check.fault) {
    case DosNameFault::kNone:
      return std::nullopt;
    case DosNameFault::kEmpty:
      return "an empty name";
    case DosNameFault::kTooLong:
      return "a name longer than " + std::to_string(kMaxDosPath) + " characters";
    case DosNameFault::kDriveLetter:
      return "a drive letter or ':', which a DOS name cannot hold";
    case DosNameFault::kAbsolute:
      return "an absolute name (it starts with a separator)";
    case DosNameFault::kEmptyComponent:
      return "an empty name component";
    case DosNameFault::kLeavesDirectory:
      return Quoted(component) + ", which DOS reads as a way out of the directory";
    case DosNameFault::kCharacter:
      // Printable ASCII other than space is quoted; any other character is described instead.
      if (at > ' ' && at < 0x7F) return std::string("the character '") + at + "', which a DOS name cannot hold";
      return "a space, control or non-ASCII character, which a DOS name cannot hold";
    case DosNameFault::kNotEightThree:
      return Quoted(component) + " is no 8.3 name (1 to 8 characters, then a dot and 1 to 3)";
    case DosNameFault::kDevice:
      return Quoted(component) + " would name the DOS device " +
             name.substr(check.component_start, component.find('.'));
    case DosNameFault::kLowerCase:  // upper-cased above
      break;
  }
  // kLowerCase, and any fault without a case of its own here, falls back to the rule's own text.
  return DosNameFaultText(check.fault);
}

}  // namespace

std::optional<std::string> DosNameRefusal(const std::string& name) {
  std::optional<std::string> reason = DosNameFaultReason(name);
  if (!reason) return std::nullopt;
  // The suggestion is added only when FittingDosName returns a different name that passes the same
  // check.
  if (const auto fitting = FittingDosName(name)) *reason += "; a name that fits: " + Quoted(*fitting);
  return reason;
}

std::vector<ArchiveEntry> CheckDosZip(std::span<const std::uint8_t> bytes, const std::filesystem::path& source,
                                      std::size_t trailer_size) {
  const auto unreadable = [&](const std::string& reason) {
    return std::runtime_error(source.string() + ": the DOS extractor cannot read this archive: " + reason);
  };
  // The whole file, archive plus trailer, must fit within the extractor's signed 32-bit positions.
  if (bytes.size() + trailer_size > kMaxPosition)
    throw unreadable("larger than " + std::to_string(kMaxPosition) + " bytes");
  // The size counts the trailer the real program will carry, so the end-record search sees the
  // same distance from the end.
  const MemoryFile file{bytes, bytes.size() + trailer_size};
  const std::optional<ZipArchive> archive = FindArchive(file);
  if (!archive) throw unreadable(WhyUnreadable(bytes, trailer_size));

  std::vector<std::string> refusals;
  // CollectRefusal dereferences this pointer, so it is set only around CheckArchive.
  refusal_lines = &refusals;
  const ArchiveVerdict verdict = CheckArchive(*archive, CheckCalls{nullptr, CollectRefusal});
  refusal_lines = nullptr;
  if (verdict == ArchiveVerdict::kUnreadable)
    throw unreadable("its central directory is damaged, or holds more or fewer entries than its end record states");
  if (!refusals.empty()) {
    std::string message = source.string() + ": the DOS extractor refuses";
    for (const std::string& line : refusals) message += "\n  " + line;
    throw std::runtime_error(message);
  }
  if (archive->entry_count == 0)
    throw std::runtime_error(source.string() + ": the archive holds no files, so the product would install nothing");
  std::vector<ArchiveEntry> entries;
  ForEachEntry(*archive, [&](const ZipEntry& entry, std::int32_t) {
    const bool directory = IsDirectoryEntry(entry);
    entries.push_back({entry.name, directory, directory ? 0 : static_cast<std::uint64_t>(entry.size)});
  });
  return entries;
}

void CheckDosZipData(std::span<const std::uint8_t> bytes, const std::filesystem::path& source) {
  const MemoryFile file{bytes, bytes.size()};
  const std::optional<ZipArchive> archive = FindArchive(file);
  if (!archive) throw std::logic_error("data check of an archive the check refused");
  std::string damaged;
  ForEachEntry(*archive, [&](const ZipEntry& entry, std::int32_t) {
    if (IsDirectoryEntry(entry)) return;
    // A negative start means the local header cannot be followed, and that entry is counted as
    // damaged.
    const std::int32_t data = EntryDataStart(*archive, entry);
    if (data < 0 || !DataIsSound(bytes.subspan(static_cast<std::size_t>(data),
                                               static_cast<std::size_t>(entry.compressed_size)), entry))
      damaged += "\n  " + Quoted(entry.name) + ": damaged data (its size or CRC is not the one stated)";
  });
  if (!damaged.empty()) throw std::runtime_error(source.string() + ": the DOS extractor would not write" + damaged);
}

Bytes WithDosNames(Bytes zip) {
  const MemoryFile file{zip, zip.size()};
  const std::optional<ZipArchive> archive = FindArchive(file);
  if (!archive) throw std::logic_error("names changed in an archive the check refused");
  const auto upper_case_name = [&](std::size_t header, std::size_t name_at) {
    // The name length is the little-endian 16-bit field at header. A name that would run past the
    // buffer is left as it is.
    const std::uint16_t length = static_cast<std::uint16_t>(zip[header] | zip[header + 1] << 8);
    if (name_at + length <= zip.size()) UpperCaseAsDos(reinterpret_cast<char*>(zip.data() + name_at), length);
  };
  ForEachEntry(*archive, [&](const ZipEntry& entry, std::int32_t record) {
    const auto at = static_cast<std::size_t>(record);
    // In a central directory record the name length sits at offset 28 and the name starts at 46.
    // In a local header they are at 26 and 30.
    upper_case_name(at + 28, at + 46);
    const auto local = static_cast<std::size_t>(entry.local_header);
    // The local header is changed only where EntryDataStart could follow it.
    if (EntryDataStart(*archive, entry) >= 0) upper_case_name(local + 26, local + 30);
  });
  return zip;
}

}  // namespace tailpack
