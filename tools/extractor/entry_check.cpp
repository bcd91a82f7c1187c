#include "extractor/entry_check.h"

#include <archive_entry.h>

#include <algorithm>
#include <string_view>

namespace tailpack {

std::optional<std::string> EntryRefusal(archive_entry* entry) {
  const char* pathname = archive_entry_pathname(entry);
  if (pathname == nullptr || *pathname == '\0') return "an entry without a name";
  const std::string_view name = pathname;
  if (name.front() == '/') return "an absolute name";
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return "a name that leaves the directory";
    start = end + 1;
  }
  if (archive_entry_hardlink(entry) != nullptr) return "a hard link";
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
      return std::nullopt;
    case AE_IFLNK:
      return "a symbolic link";
    default:
      return "a device or other special file";
  }
}

}  // namespace tailpack
