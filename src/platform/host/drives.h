// The drive table: which drives are mapped onto which host directories, the
// current drive and each drive's current directory.
#ifndef TAILPACK_PLATFORM_HOST_DRIVES_H_
#define TAILPACK_PLATFORM_HOST_DRIVES_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

inline constexpr int kDriveCount = 26;

struct Drive {
  std::filesystem::path root;  // canonical
  // Below the root, as the names stand on the disk.
  std::vector<std::string> current_directory;
};

// 0 is A. Nothing when the drive is not mapped.
Drive* FindDrive(int drive);
int CurrentDriveIndex();
// The drive of a letter in either case, or -1.
int DriveIndexOfLetter(char letter);

std::filesystem::path JoinBelow(const std::filesystem::path& root,
                                const std::vector<std::string>& components);
// The host directory that is the current drive's current directory.
std::optional<std::filesystem::path> CurrentHostDirectory();
// Makes a directory the drive's current one and, on the current drive, the
// process's working directory too.
void SetDriveDirectory(int drive, std::vector<std::string> components);

void ResetDrives();

}  // namespace host

#endif  // TAILPACK_PLATFORM_HOST_DRIVES_H_
