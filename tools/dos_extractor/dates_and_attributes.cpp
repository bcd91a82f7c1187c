#include "dates_and_attributes.h"

namespace {

// Host systems in the high byte of "version made by" whose attributes are MS-DOS's.
constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kHostWindowsNtfs = 10;
constexpr uint8_t kHostNtfs = 11;
constexpr uint8_t kHostVfat = 14;

constexpr uint8_t kRestoredAttributes =
    kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;

}  // namespace

bool MsDosAttributesApply(const ZipEntry& entry) {
  uint8_t host = static_cast<uint8_t>(entry.made_by >> 8);
  return host == kHostMsDos || host == kHostWindowsNtfs || host == kHostNtfs || host == kHostVfat;
}

void RestoreAttributes(const ZipEntry& entry) {
  if (MsDosAttributesApply(entry))
    SetFileAttributes(entry.name, static_cast<uint8_t>(entry.external_attributes & kRestoredAttributes));
}

void MakeReplaceable(const char* path) {
  // The mask finds hidden and system files but no directory.
  if (FindFirstEntry(path, kAttributeHidden | kAttributeSystem)) SetFileAttributes(path, 0);
}
