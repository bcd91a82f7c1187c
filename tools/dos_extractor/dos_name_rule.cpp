/*
 * Checks a path against the DOS name rule and reports the first fault, with where it lies.
 * CheckDosName first judges the whole name (length, ':', leading separator), then hands each
 * component between separators to CheckComponent. CheckComponent rejects dot-only names, lower
 * case, stray characters, shapes other than 8.3 and device names, in that order.
 */
#include "dos_name_rule.h"

#include "device_names.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char* p = "!#$%&'()-@^_`{}~"; *p != 0; ++p)
    if (c == *p) return true;
  return false;
}

// `at` is set only for kLowerCase and kCharacter; every other fault leaves it 0.
DosNameCheck Fault(DosNameFault fault, uint16_t start, uint16_t end, uint16_t at = 0) {
  return DosNameCheck{fault, start, end, at};
}

DosNameCheck CheckComponent(const char* name, uint16_t start, uint16_t end) {
  if (start == end) return Fault(DosNameFault::kEmptyComponent, start, end);
  bool dots_only = true;
  // Tested before the characters, so "." and ".." report leaving the directory rather than a bad
  // 8.3 shape.
  for (uint16_t i = start; i < end; ++i) dots_only = dots_only && name[i] == '.';
  if (dots_only) return Fault(DosNameFault::kLeavesDirectory, start, end);
  uint16_t dot = end;
  for (uint16_t i = start; i < end; ++i) {
    char c = name[i];
    if (c == '.') {
      if (dot != end) return Fault(DosNameFault::kNotEightThree, start, end);
      dot = i;
    } else if (c >= 'a' && c <= 'z') {
      return Fault(DosNameFault::kLowerCase, start, end, i);
    } else if (!IsNameCharacter(c)) {
      return Fault(DosNameFault::kCharacter, start, end, i);
    }
  }
  uint16_t base = dot - start;
  uint16_t extension = dot == end ? 0 : end - dot - 1;
  // For "README.TXT" the base is 6 and the extension 3; ".TXT" has a base of 0 and "A." a dot with
  // no extension, so both are refused.
  if (base == 0 || base > 8 || extension > 3 || (dot != end && extension == 0))
    return Fault(DosNameFault::kNotEightThree, start, end);
  if (NamesDevice(name + start, name + end)) return Fault(DosNameFault::kDevice, start, end);
  return Fault(DosNameFault::kNone, 0, 0);
}

}  // namespace

void UpperCaseAsDos(char* name, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i)
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 'a' + 'A');
}

bool EndsInSeparator(const char* name, uint16_t length) {
  return length > 0 && IsSeparator(name[length - 1]);
}

DosNameCheck CheckDosName(const char* name, uint16_t length) {
  if (length == 0) return Fault(DosNameFault::kEmpty, 0, 0);
  // Length is judged before content, so a long name reports kTooLong even when it holds other
  // faults too.
  if (length > kMaxDosPath) return Fault(DosNameFault::kTooLong, 0, length);
  for (uint16_t i = 0; i < length; ++i)
    if (name[i] == ':') return Fault(DosNameFault::kDriveLetter, 0, length, i);
  if (IsSeparator(name[0])) return Fault(DosNameFault::kAbsolute, 0, length);
  // One trailing separator is set aside, so "DIR/" checks only "DIR"; "DIR//" still leaves an
  // empty last component and is refused.
  uint16_t last = EndsInSeparator(name, length) ? length - 1 : length;
  for (uint16_t start = 0; start <= last;) {
    uint16_t end = start;
    while (end < last && !IsSeparator(name[end])) ++end;
    DosNameCheck check = CheckComponent(name, start, end);
    if (check.fault != DosNameFault::kNone) return check;
    start = end + 1;
  }
  return Fault(DosNameFault::kNone, 0, 0);
}

const char* DosNameFaultText(DosNameFault fault) {
  switch (fault) {
    case DosNameFault::kNone: return "";
    case DosNameFault::kEmpty: return "empty name";
    case DosNameFault::kTooLong: return "name too long";
    case DosNameFault::kDriveLetter: return "drive letter in name";
    case DosNameFault::kAbsolute: return "absolute path";
    case DosNameFault::kEmptyComponent: return "empty name component";
    case DosNameFault::kLeavesDirectory: return "name leaves the directory";
    case DosNameFault::kLowerCase: return "lower-case letter (DOS names are upper case)";
    case DosNameFault::kCharacter: return "character that a DOS name cannot hold";
    case DosNameFault::kNotEightThree: return "no 8.3 name";
    case DosNameFault::kDevice: return "device name";
  }
  // Reached only for a value outside the enumeration.
  return "";
}
