/*
 * Compares a path component's base name, ignoring case and any extension, with each MS-DOS device
 * name in turn.
 */
#include "device_names.h"

namespace {

const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool NamesDevice(const char* component, const char* end) {
  // The extension does not count.
  const char* base_end = component;
  while (base_end != end && *base_end != '.') ++base_end;
  for (const char* device : kDevices) {
    const char* p = component;
    // A match needs the device name and the base to end together: "con.txt" matches CON, while
    // "CONX" and "CO" run out on one side.
    while (*device != 0 && p != base_end && Upper(*p) == *device) {
      ++p;
      ++device;
    }
    if (*device == 0 && p == base_end) return true;
  }
  return false;
}
