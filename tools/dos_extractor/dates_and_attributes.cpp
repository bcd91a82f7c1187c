/*
 * Sets an extracted file's read-only, hidden, system and archive bits from its entry, only for
 * MS-DOS attributes.
 */
#include "dates_and_attributes.h"

namespace {

constexpr uint8_t kRestoredAttributes =
    kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;

}  // namespace

void RestoreAttributes(const ZipEntry& entry) {
  if (MsDosAttributesApply(entry))
    SetFileAttributes(entry.name, static_cast<uint8_t>(entry.external_attributes & kRestoredAttributes));
}
