// Drives mapped onto host directories, the way DOSBox mounts them.
#include "platform/host/drives.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <system_error>

#include "platform/host/faults.h"
#include "platform/host/host.h"
#include "platform/platform.h"

namespace host {
namespace {

constexpr int kDriveC = 2;

std::array<std::optional<Drive>, kDriveCount> drives;
int current_drive = kDriveC;
// For a drive that is a second letter of another's physical drive, the drive
// whose letter that physical drive answers to now.
std::array<std::optional<int>, kDriveCount> active_drives;

// The process follows the current directory of the current drive, so that a
// child started without a directory of its own and the shell after the end
// find themselves where MS-DOS would leave them.
void FollowInProcess(int drive) {
  if (drive != current_drive || !drives[drive]) return;
  const std::filesystem::path directory =
      JoinBelow(drives[drive]->root, drives[drive]->current_directory);
  if (chdir(directory.c_str()) != 0) {
    // The directory has gone; the drive's record stays as MS-DOS keeps it.
  }
}

}  // namespace

Drive* FindDrive(int drive) {
  if (drive < 0 || drive >= kDriveCount || !drives[drive]) return nullptr;
  return &*drives[drive];
}

int CurrentDriveIndex() { return current_drive; }

int DriveIndexOfLetter(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

std::filesystem::path JoinBelow(const std::filesystem::path& root,
                                const std::vector<std::string>& components) {
  std::filesystem::path path = root;
  for (const std::string& component : components) path /= component;
  return path;
}

std::optional<std::filesystem::path> CurrentHostDirectory() {
  const Drive* drive = FindDrive(current_drive);
  if (!drive) return std::nullopt;
  return JoinBelow(drive->root, drive->current_directory);
}

void SetDriveDirectory(int drive, std::vector<std::string> components) {
  if (!FindDrive(drive)) return;
  drives[drive]->current_directory = std::move(components);
  FollowInProcess(drive);
}

void ResetDrives() {
  for (auto& drive : drives) drive.reset();
  current_drive = kDriveC;
  for (auto& active : active_drives) active.reset();
}

bool MountDrive(char letter, const std::filesystem::path& root) {
  const int drive = DriveIndexOfLetter(letter);
  std::error_code error;
  if (drive < 0 || !std::filesystem::is_directory(root, error)) return false;
  std::filesystem::path canonical = std::filesystem::canonical(root, error);
  if (error) return false;
  drives[drive] = Drive{std::move(canonical), {}};
  return true;
}

void UnmountDrive(char letter) {
  const int drive = DriveIndexOfLetter(letter);
  if (drive >= 0) drives[drive].reset();
}

void ShareDrive(char letter, char active) {
  const int drive = DriveIndexOfLetter(letter), other = DriveIndexOfLetter(active);
  if (drive >= 0 && other >= 0) active_drives[drive] = other;
}

std::optional<std::filesystem::path> MountRoot(char letter) {
  const Drive* drive = FindDrive(DriveIndexOfLetter(letter));
  if (!drive) return std::nullopt;
  return drive->root;
}

}  // namespace host

// Like MS-DOS, selecting a drive that does not exist leaves the current one.
void SelectDrive(uint8_t drive) {
  if (host::StartService(host::Service::kSelectDrive) != host::Fault::kNone) return;
  if (!host::FindDrive(drive)) return;
  host::current_drive = drive;
  host::FollowInProcess(drive);
}

uint8_t CurrentDrive() { return static_cast<uint8_t>(host::current_drive); }

int32_t DiskFreeBytes(uint8_t drive_number) {
  // Number 0 asks for the current drive, as MS-DOS has it.
  if (host::StartService(host::Service::kDiskFree) != host::Fault::kNone) return -1;
  const int drive = drive_number == 0 ? host::current_drive : drive_number - 1;
  const host::Drive* mapped = host::FindDrive(drive);
  if (!mapped) return -1;
  struct statvfs stats {};
  if (statvfs(mapped->root.c_str(), &stats) != 0) return -1;
  const uint64_t free_bytes = uint64_t{stats.f_bavail} * stats.f_frsize;
  return static_cast<int32_t>(std::min<uint64_t>(free_bytes, INT32_MAX));
}

uint8_t ActiveDriveOf(uint8_t drive) {
  if (drive >= host::kDriveCount) return drive;
  return static_cast<uint8_t>(host::active_drives[drive].value_or(drive));
}
