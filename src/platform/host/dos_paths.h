// DOS paths ("C:\GAMES\SFX.EXE", "sfx.exe", "A:error.log") resolved to host
// paths inside the mount of their drive.
#ifndef TAILPACK_PLATFORM_HOST_DOS_PATHS_H_
#define TAILPACK_PLATFORM_HOST_DOS_PATHS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ResolvedPath {
  int drive;
  // Below the mount root: existing names as they stand on the disk, the
  // others as given.
  std::vector<std::string> components;
  std::filesystem::path host;
  // False when the text ends without a name ("C:", "C:\GAMES\", ""): such a
  // path names a directory but no entry of one.
  bool names_entry;
};

// Nothing when the drive is not ready or the path would lead out of the
// drive's mount (through "..", or a symbolic link that points elsewhere).
std::optional<ResolvedPath> ResolveDosPath(std::string_view dos_path);

}  // namespace host

#endif  // TAILPACK_PLATFORM_HOST_DOS_PATHS_H_
