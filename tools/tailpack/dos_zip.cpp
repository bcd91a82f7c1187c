#include "tailpack/dos_zip.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "dos_extractor/dos_name_rule.h"
#include "extractor/archive_source.h"
#include "extractor/sfx_trailer.h"
#include "tailpack/dos_name_suggestion.h"

namespace tailpack {
namespace {

// The extractor looks for the end record only this far from the end of its file: far
// enough for the longest comment behind the 16-byte trailer.
constexpr std::uint64_t kEndSearchBytes = 65536 + kEndRecordSize + kSfxTrailerSize;
// It keeps file positions and sizes in signed 32-bit numbers.
constexpr std::uint64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

std::string Quoted(const std::string& text) { return "\"" + PrintableName(text) + "\""; }

std::optional<std::string> DosEntryRefusal(const ZipRecord& entry) {
  if (auto refusal = DosNameRefusal(entry.name)) return refusal;
  if (std::string special = SpecialFileText(entry); !special.empty()) return special;
  if (IsDirectory(entry)) return entry.damage.empty() ? std::nullopt : std::optional(entry.damage);
  if (std::string encryption = EncryptionText(entry); !encryption.empty()) return encryption;
  if (entry.method != kMethodStored && entry.method != kMethodDeflated)
    return "compression method " + std::to_string(entry.method) + " (the DOS extractor reads stored and deflated)";
  if (!entry.damage.empty()) return entry.damage;
  if (entry.zip64) return "ZIP64 sizes, which the DOS extractor cannot read";
  if (entry.size > kMaxPosition || entry.compressed_size > kMaxPosition)
    return "more than " + std::to_string(kMaxPosition) + " bytes";
  if (entry.method == kMethodStored && entry.compressed_size != entry.size) return "stored data whose two sizes differ";
  return std::nullopt;
}

// Why the name is refused, without a fitting name.
std::optional<std::string> DosNameFaultReason(const std::string& name) {
  const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF));
  const DosNameCheck check = CheckDosName(name.data(), length);
  const std::string component = name.substr(check.component_start, check.component_end - check.component_start);
  const char at = check.at < name.size() ? name[check.at] : '\0';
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
    case DosNameFault::kLowerCase:
      return "a lower-case letter (DOS names are upper case)";
    case DosNameFault::kCharacter:
      if (at > ' ' && at < 0x7F) return std::string("the character '") + at + "', which a DOS name cannot hold";
      return "a space, control or non-ASCII character, which a DOS name cannot hold";
    case DosNameFault::kNotEightThree:
      return Quoted(component) + " is no 8.3 name (1 to 8 characters, then a dot and 1 to 3)";
    case DosNameFault::kDevice:
      return Quoted(component) + " would name the DOS device " + component.substr(0, component.find('.'));
  }
  return DosNameFaultText(check.fault);
}

}  // namespace

std::optional<std::string> DosNameRefusal(const std::string& name) {
  std::optional<std::string> reason = DosNameFaultReason(name);
  if (!reason) return std::nullopt;
  if (const auto fitting = FittingDosName(name)) *reason += "; a name that fits: " + Quoted(*fitting);
  return reason;
}

void CheckDosZip(std::span<const std::uint8_t> bytes, const std::filesystem::path& source, std::size_t trailer_size) {
  const auto unreadable = [&](const std::string& reason) {
    return std::runtime_error(source.string() + ": the DOS extractor cannot read this archive: " + reason);
  };
  if (bytes.size() + trailer_size > kMaxPosition)
    throw unreadable("larger than " + std::to_string(kMaxPosition) + " bytes");
  MemoryArchive zip(bytes);
  const std::uint64_t searched = kEndSearchBytes > trailer_size ? kEndSearchBytes - trailer_size : 0;
  CentralDirectory directory;
  try {
    directory = ReadZipDirectory(zip, searched);
  } catch (const ZipFormatError& error) {
    // A comment that pushes the end record out of the extractor's reach is worth naming.
    try {
      const std::uint64_t comment = bytes.size() - ReadZipDirectory(zip).end_record - kEndRecordSize;
      throw unreadable("its comment of " + std::to_string(comment) +
                       " bytes is too long: the DOS extractor looks for the end record only in the last " +
                       std::to_string(kEndSearchBytes) + " bytes of its file, so with " +
                       std::to_string(trailer_size) + " bytes behind the archive a comment may have " +
                       std::to_string(searched - kEndRecordSize) + " bytes");
    } catch (const ZipFormatError&) {
      throw unreadable(error.what());
    }
  }
  if (directory.zip64) throw unreadable("a ZIP64 archive");

  const std::vector<std::string> clashes = NameClashes(directory.records);
  std::string refusals;
  for (std::size_t i = 0; i < directory.records.size(); ++i) {
    std::optional<std::string> refusal = DosEntryRefusal(directory.records[i]);
    if (!refusal && !clashes[i].empty()) refusal = clashes[i];
    if (refusal) refusals += "\n  " + Quoted(directory.records[i].name) + ": " + *refusal;
  }
  if (!refusals.empty()) throw std::runtime_error(source.string() + ": the DOS extractor refuses" + refusals);
}

}  // namespace tailpack
