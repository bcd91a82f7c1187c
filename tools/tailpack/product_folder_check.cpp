/*
 * Walks a product folder recursively and gathers every entry that cannot be packed: special files
 * found with lstat, and with dos set, names DosNameRefusal rejects. The refusals are sorted by
 * name and thrown together in one std::runtime_error, so a single run names them all.
 */
#include "tailpack/product_folder_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_extractor/zip_directory.h"
#include "tailpack/dos_zip.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// What a special file is, in words; "" for a directory or a regular file.
std::string SpecialFileKind(const fs::path& path) {
  struct stat status {};
  // lstat, not stat, so a symbolic link is reported itself rather than judged by its target.
  if (::lstat(path.c_str(), &status) != 0) return "a file that cannot be read";
  if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return "";
  if (S_ISLNK(status.st_mode)) return "a symbolic link";
  if (S_ISFIFO(status.st_mode)) return "a named pipe";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return "a device";
}

}  // namespace

void CheckProductFolder(const fs::path& folder, bool dos) {
  std::vector<std::pair<std::string, std::string>> refusals;  // name as stored, reason
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
    std::string name = item.path().lexically_relative(folder).generic_string();
    const std::string special = SpecialFileKind(item.path());
    if (!special.empty()) {
      // A special entry is reported once and its name is not checked as well.
      refusals.emplace_back(name, special + ": only directories and regular files can be packed");
      continue;
    }
    // Directories are checked with a trailing slash, in the form their names are stored.
    if (item.is_directory()) name += '/';
    if (!dos) continue;
    if (const auto refusal = DosNameRefusal(name)) refusals.emplace_back(name, *refusal);
  }
  if (refusals.empty()) return;
  std::sort(refusals.begin(), refusals.end());
  std::string message = folder.string() + (dos ? ": the DOS extractor refuses" : ": the extractor refuses");
  for (const auto& [name, reason] : refusals) message += "\n  \"" + PrintableName(name) + "\": " + reason;
  throw std::runtime_error(message);
}

}  // namespace tailpack
