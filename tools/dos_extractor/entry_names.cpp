#include "entry_names.h"

#include "device_names.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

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
