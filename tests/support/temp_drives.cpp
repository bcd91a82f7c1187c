/*
 * Gives each test its own temporary host directory, whose subdirectories are mounted as DOS
 * drives. SetUp resets the platform, makes the root directory, mounts A: and C: and selects C:.
 * TearDown resets the platform again, makes every directory writable and removes the root.
 * HostFile and the read and write helpers map a drive letter and relative name to a host path,
 * creating and mounting the drive on first use.
 */
#include "support/temp_drives.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/host/host.h"
#include "platform/platform.h"
#include "support/test_platform.h"

namespace test_platform {
namespace {

std::filesystem::path MakeTemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tailpack-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer, so after the call pattern holds the name of the
  // directory it created.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  return pattern;
}

// Read-only directories left by a test would stop the removal.
void MakeWritable(const std::filesystem::path& root) {
  std::error_code error;
  // The error_code overloads leave errors unreported, so this cleanup never throws.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Directory links are skipped, so the permissions of directories they point to are left alone.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
  }
}

}  // namespace

void TempDrivesTest::SetUp() {
  ResetPlatform();
  root_ = MakeTemporaryDirectory();
  Drive('A');
  Drive('C');
  // Counting A: as 0, drive 2 is C:.
  SelectDrive(2);
}

void TempDrivesTest::TearDown() {
  ResetPlatform();
  MakeWritable(root_);
  std::error_code error;
  // Removal errors are swallowed through error_code, so a leftover directory never fails the test.
  std::filesystem::remove_all(root_, error);
}

std::filesystem::path TempDrivesTest::Drive(char letter) {
  const std::filesystem::path directory = root_ / std::string(1, letter);
  std::filesystem::create_directories(directory);
  // A drive that already has a root is left as it is, so later calls, such as the one HostFile
  // makes each time, only create the directory if needed and return the path.
  if (!host::MountRoot(letter)) host::MountDrive(letter, directory);
  return directory;
}

std::filesystem::path TempDrivesTest::HostFile(char letter, std::string_view relative) {
  return Drive(letter) / relative;
}

void TempDrivesTest::WriteHostFile(char letter, std::string_view relative,
                                   std::string_view content) {
  const std::filesystem::path file = HostFile(letter, relative);
  // Parent directories are created first, so a relative name with subdirectories can be written in
  // one call.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

std::string TempDrivesTest::ReadHostFile(char letter, std::string_view relative) {
  // A missing file opens as a failed stream, and reading it gives an empty string.
  std::ifstream in(HostFile(letter, relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_platform
