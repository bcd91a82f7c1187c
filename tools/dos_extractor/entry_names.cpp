/*
 * Judges from an entry's directory record alone whether it may be written and whether it is a
 * directory, and rewrites its name in place as a DOS path.
 */
#include "entry_names.h"

#include "dos_name_rule.h"

namespace {

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint32_t kDosDirectoryAttribute = 0x10;
// Unix file types, in the high half of the external attributes.
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixRegular = 0100000;
constexpr uint32_t kUnixDirectory = 0040000;

}  // namespace

const char* EntryRefusal(const ZipEntry& entry) {
  DosNameCheck check = CheckDosName(entry.name, entry.name_length);
  if (check.fault != DosNameFault::kNone) return DosNameFaultText(check.fault);
  // Links and other special files made on Unix; DOS has only files and directories.
  uint32_t type = entry.external_attributes >> 16 & kUnixTypeMask;
  if (HostSystem(entry) == kHostUnix && type != 0 && type != kUnixRegular && type != kUnixDirectory)
    return "link or special file";
  // Method, encryption and sizes matter only for file data, so a directory passes once its name
  // and type do.
  if (IsDirectoryEntry(entry)) return nullptr;
  if (entry.flags & kFlagEncrypted) return "encrypted";
  if (entry.method != kMethodStored && entry.method != kMethodDeflated) return "unsupported compression";
  if (entry.size < 0 || (entry.method == kMethodStored && entry.compressed_size != entry.size))
    return "damaged archive";
  return nullptr;
}

bool IsDirectoryEntry(const ZipEntry& entry) {
  // The length is checked before the last byte is read, so an overlong name is judged by its
  // attributes alone.
  return (entry.name_length <= kMaxEntryName && EndsInSeparator(entry.name, entry.name_length)) ||
         (MsDosAttributesApply(entry) && (entry.external_attributes & kDosDirectoryAttribute) != 0);
}

uint16_t ToDosPath(char* name) {
  uint16_t length = 0;
  for (; name[length] != 0; ++length)
    if (name[length] == '/') name[length] = '\\';
  // Only one trailing backslash is dropped: "DOCS/" becomes "DOCS" with length 4.
  if (length > 0 && name[length - 1] == '\\') name[--length] = 0;
  return length;
}
