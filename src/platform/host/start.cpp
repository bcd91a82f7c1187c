// Start-up of the host platform from the command line and the environment,
// and its reset to the state before start-up.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/host/child_process.h"
#include "platform/host/drives.h"
#include "platform/host/host.h"
#include "platform/host/memory.h"
#include "platform/platform.h"

namespace host {
namespace {

// Where the process stood before anything changed its directory.
const std::filesystem::path first_working_directory = [] {
  std::error_code error;
  return std::filesystem::current_path(error);
}();

std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) path = std::filesystem::weakly_canonical(std::filesystem::absolute(argv0), error);
  return path;
}

// The executable as MS-DOS names it: on the drive whose mount holds it most
// closely, in capitals (A:\INSTALL). Outside every mount it keeps its host
// name, which then opens nothing.
std::string OwnDosPath(const std::filesystem::path& executable) {
  int best = -1;
  size_t best_depth = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    const Drive* mapped = FindDrive(drive);
    if (!mapped) continue;
    const auto relative = executable.lexically_relative(mapped->root);
    if (relative.empty() || *relative.begin() == "..") continue;
    const size_t depth = std::distance(mapped->root.begin(), mapped->root.end());
    if (best < 0 || depth > best_depth) {
      best = drive;
      best_depth = depth;
    }
  }
  if (best < 0) return executable.string();
  std::string dos_path = {static_cast<char>('A' + best), ':'};
  for (const auto& component : executable.lexically_relative(FindDrive(best)->root)) {
    dos_path += '\\';
    dos_path += component.string();
  }
  std::transform(dos_path.begin(), dos_path.end(), dos_path.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return dos_path;
}

[[noreturn]] void RefuseDriveSetting(const std::string& reason) {
  std::cerr << "INSTALL: " << reason << ".\n";
  std::exit(1);
}

void MountOrDie(char letter, const std::filesystem::path& directory) {
  if (MountDrive(letter, directory)) return;
  RefuseDriveSetting(std::string("drive ") + letter + ": cannot be mapped onto " + directory.string() +
                     ", which is no directory");
}

constexpr std::string_view kDrivePrefix = "TAILPACK_DRIVE_";

// The drive settings of the environment, by upper-case letter: the letter may
// be written in either case, as MS-DOS takes drive letters.
std::map<char, std::string> DriveSettings() {
  std::map<char, std::string> settings;
  std::map<char, std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view setting(*entry);
    if (!setting.starts_with(kDrivePrefix)) continue;
    const size_t equals = setting.find('=');
    const std::string name(setting.substr(0, equals));
    const std::string value(equals == std::string_view::npos ? "" : setting.substr(equals + 1));
    const std::string_view drive = std::string_view(name).substr(kDrivePrefix.size());
    if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0]))) {
      RefuseDriveSetting(name + " names no drive; a drive setting ends in one letter, as " +
                         std::string(kDrivePrefix) + "D=/some/dir");
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    if (names.contains(letter)) {
      RefuseDriveSetting("drive " + std::string(1, letter) + ": is set twice, by " + names[letter] + " and " +
                         name + "; keep one of them");
    }
    if (value.empty()) {
      RefuseDriveSetting(name + " is empty; name the directory that drive " + std::string(1, letter) +
                         ": stands for");
    }
    names[letter] = name;
    settings[letter] = value;
  }
  return settings;
}

}  // namespace

void StartHost(int argc, char** argv) {
  ResetHost();
  const std::filesystem::path executable = ExecutablePath(argc > 0 ? argv[0] : "INSTALL");
  MountOrDie('A', executable.parent_path());
  MountOrDie('C', first_working_directory);
  for (const auto& [letter, directory] : DriveSettings()) {
    MountOrDie(letter, std::filesystem::absolute(directory));
  }
  // C: when it is mapped, else the first drive that is.
  constexpr uint8_t kDriveC = 2;
  SelectDrive(kDriveC);
  for (uint8_t drive = 0; !FindDrive(kDriveC) && drive < kDriveCount; ++drive) {
    if (FindDrive(drive)) {
      SelectDrive(drive);
      break;
    }
  }

  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  SetCommandTail(tail);
  SetOwnPath(OwnDosPath(executable));
}

void ResetHost() {
  CloseAllFiles();
  FreeAllBlocks();
  ResetDrives();
  ResetChildReturnCode();
  SetFaultHook(nullptr);
  ClearScreenStore();
  SetCommandTail("");
  SetOwnPath("");
  std::error_code error;
  std::filesystem::current_path(first_working_directory, error);
}

}  // namespace host
