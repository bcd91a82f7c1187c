/*
 * Keeps one scratch directory per process, under /dev/shm when it exists or else the temp
 * directory, with a/ and c/ mounted as drives A: and C:. FreshDrives resets the platform and
 * empties both for each input. Tree snapshots a directory as name-to-content pairs, and
 * RequireChangesWithin compares two snapshots, aborting on any change outside an allowed prefix or
 * any new entry that is neither a plain file nor a directory.
 */
#include "fuzz_drives.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/host/host.h"
#include "platform/platform.h"
#include "support/test_platform.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

fs::path MakeScratch() {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "tailpack-fuzz-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the buffer then holds the new directory's name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  return pattern;
}

const Drives& Scratch() {
  static const Drives drives = [] {
    const fs::path root = MakeScratch();
    // The handler calls Scratch again, which returns the already built static, so it removes this
    // same root.
    std::atexit([] {
      std::error_code error;
      fs::remove_all(Scratch().root, error);
    });
    return Drives{root, root / "a", root / "c"};
  }();
  return drives;
}

constexpr std::uintmax_t kReadLimit = 1 << 20;

void Empty(const fs::path& directory) {
  std::error_code error;
  fs::remove_all(directory, error);
  fs::create_directories(directory);
}

}  // namespace

const Drives& FreshDrives() {
  const Drives& drives = Scratch();
  test_platform::ResetPlatform();
  Empty(drives.a);
  Empty(drives.c);
  host::MountDrive('A', drives.a);
  host::MountDrive('C', drives.c);
  SelectDrive(2);
  test_platform::SetOwnPath("A:\\INSTALL.EXE");
  return drives;
}

void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  std::error_code error;
  // The walk stops at the first error and keeps the partial tree instead of throwing.
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().lexically_relative(root).generic_string();
    // Links are tested first and not entered, so a target's files never count as inside root.
    if (it->is_symlink()) {
      tree[name] = "->" + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[name + "/"] = "";
    } else if (it->file_size() > kReadLimit) {
      // Not read: a damaged archive can claim gigabytes.
      tree[name] = std::to_string(it->file_size()) + " bytes";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

void RequireChangesWithin(const fs::path& root, const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after, const std::string& inside,
                          const std::string& link) {
  // Entries outside `inside` must survive unchanged; deletions inside are allowed.
  for (const auto& [name, content] : before)
    if (!name.starts_with(inside) && !(after.contains(name) && after.at(name) == content)) std::abort();
  for (const auto& [name, content] : after) {
    const auto old = before.find(name);
    if (old != before.end() && old->second == content) continue;
    // With inside "c/" and link "c/LINK/", "c/GAME/X" passes but "c/LINK/X" aborts.
    if (!name.starts_with(inside) || (!link.empty() && name.starts_with(link))) std::abort();
    // symlink_status keeps a new link from passing as its target's kind.
    const fs::file_status status = fs::symlink_status(root / name);
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) std::abort();
  }
}

}  // namespace fuzz
