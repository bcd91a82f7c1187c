/*
 * Converts a file's modification time, name and mode into the fields a ZIP entry stores for
 * MS-DOS. The time is packed into the 16-bit DOS date and time words and held to their range. The
 * name is upper-cased by the DOS rule. The attribute byte is built from the directory flag, the
 * owner write bit and a hidden request.
 */
#include "tailpack/zip_entry_fields.h"

#include <algorithm>

#include "dos_extractor/dos_name_rule.h"
#include "platform/platform.h"

namespace tailpack {
namespace {

// Date word: years since 1980 in bits 9 to 15, month in 5 to 8, day in 0 to 4; time word: hour in
// 11 to 15, minute in 5 to 10, seconds halved in 0 to 4, so 29 stands for 58 seconds.
constexpr DosDateTime kFirstDosTime{(0 << 9) | (1 << 5) | 1, 0};                          // 1980-01-01 00:00:00
constexpr DosDateTime kLastDosTime{(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};  // 2107-12-31 23:59:58

}  // namespace

DosDateTime ToDosDateTime(std::time_t time) {
  // Adding the low bit rounds an odd second up: 13 becomes 14, while 14 stays 14, so the halving
  // below loses nothing.
  const std::time_t even = time + (time & 1);
  std::tm local{};
  // When local time cannot be computed, the sign of the time picks the nearer end of the DOS
  // range.
  if (localtime_r(&even, &local) == nullptr) return time < 0 ? kFirstDosTime : kLastDosTime;
  const int year = local.tm_year + 1900;
  if (year < 1980) return kFirstDosTime;
  if (year > 2107) return kLastDosTime;
  return {static_cast<std::uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday),
          static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2)};
}

std::string DosStoredName(std::string name) {
  // The count is held to 0xFFFF, the most its 16-bit parameter holds.
  UpperCaseAsDos(name.data(), static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF)));
  return name;
}

std::uint8_t DosAttributes(bool directory, mode_t mode, bool hidden) {
  std::uint8_t attributes = directory ? kAttributeDirectory : kAttributeArchive;
  // Only files can be read-only; a directory never gets that bit, whatever its mode.
  if (!directory && (mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  if (hidden) attributes |= kAttributeHidden;
  return attributes;
}

}  // namespace tailpack
