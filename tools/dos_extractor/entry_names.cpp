#include "entry_names.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// MS-DOS opens these names as devices, whatever the extension and the directory: the
// data would go to the console, a printer or a serial line instead of a file.
const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

bool NamesDevice(const char* component, const char* end) {
  const char* base_end = component;
  while (base_end != end && *base_end != '.') ++base_end;
  for (const char* device : kDevices) {
    const char* p = component;
    while (*device != 0 && p != base_end && Upper(*p) == *device) {
      ++p;
      ++device;
    }
    if (*device == 0 && p == base_end) return true;
  }
  return false;
}

}  // namespace

const char* EntryNameRefusal(const ZipEntry& entry) {
  const char* name = entry.name;
  if (entry.name_too_long) return "name too long";
  if (name[0] == 0) return "empty name";
  if (IsSeparator(name[0])) return "absolute path";
  for (const char* p = name; *p != 0; ++p)
    if (*p == ':') return "drive letter in name";
  // ".." and device names as a whole component, anywhere.
  for (const char* component = name; *component != 0;) {
    const char* end = component;
    while (*end != 0 && !IsSeparator(*end)) ++end;
    if (end - component == 2 && component[0] == '.' && component[1] == '.')
      return "name leaves the directory";
    if (NamesDevice(component, end)) return "device name";
    component = *end != 0 ? end + 1 : end;
  }
  return nullptr;
}

bool ToDosPath(char* name) {
  char* last = name;
  for (char* p = name; *p != 0; ++p) {
    if (*p == '/') *p = '\\';
    last = p;
  }
  if (*last != '\\') return false;
  *last = 0;
  return true;
}

void MakeParentDirectories(char* path) {
  for (char* p = path; *p != 0; ++p) {
    if (*p != '\\') continue;
    *p = 0;
    if (!FindFirstEntry(path, kAttributeDirectory)) MakeDirectory(path);
    *p = '\\';
  }
}
