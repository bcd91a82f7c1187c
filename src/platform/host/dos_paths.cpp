// Resolution of DOS paths: drive letter, current directory, case-insensitive
// names, and the guard that keeps every path inside its mount.
#include "platform/host/dos_paths.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/host/drives.h"
#include "platform/host/host.h"

namespace host {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The name of the entry of a host directory that a DOS name stands for: the
// exact name when it exists, else the first entry equal to it but for case,
// else the name as given (a new entry is made as written).
std::string NameOnDisk(const std::filesystem::path& directory, const std::string& name) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(directory / name, error))) {
    return name;
  }
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (SameNameIgnoringCase(entry, name)) return entry;
  }
  return name;
}

bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
  const auto [root_end, path_end] =
      std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

// True when the host path stays inside the mount, also after every symbolic
// link in it has been followed. A link that leads nowhere is refused: creating
// a file through it would create the file wherever it points.
bool StaysInMount(const std::filesystem::path& path, const std::filesystem::path& root) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (std::filesystem::is_symlink(status) && !std::filesystem::exists(path, error)) {
    return false;
  }
  const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
  return !error && IsWithin(real, root);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::optional<ResolvedPath> ResolveDosPath(std::string_view dos_path) {
  int drive_index = CurrentDriveIndex();
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    drive_index = DriveIndexOfLetter(dos_path[0]);
    dos_path.remove_prefix(2);
  }
  const Drive* drive = FindDrive(drive_index);
  if (!drive) return std::nullopt;

  ResolvedPath resolved{drive_index, {}, {}, false};
  const bool absolute = !dos_path.empty() && IsSeparator(dos_path.front());
  if (!absolute) resolved.components = drive->current_directory;
  resolved.names_entry = !dos_path.empty() && !IsSeparator(dos_path.back());

  size_t start = 0;
  while (start <= dos_path.size()) {
    size_t end = start;
    while (end < dos_path.size() && !IsSeparator(dos_path[end])) ++end;
    const std::string component(dos_path.substr(start, end - start));
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // Above the root there is nothing: ".." there stays at the root.
      if (!resolved.components.empty()) resolved.components.pop_back();
      continue;
    }
    resolved.components.push_back(
        NameOnDisk(JoinBelow(drive->root, resolved.components), component));
  }

  resolved.host = JoinBelow(drive->root, resolved.components);
  if (!StaysInMount(resolved.host, drive->root)) return std::nullopt;
  return resolved;
}

std::optional<std::filesystem::path> HostPath(std::string_view dos_path) {
  std::optional<ResolvedPath> resolved = ResolveDosPath(dos_path);
  if (!resolved) return std::nullopt;
  return resolved->host;
}

}  // namespace host
