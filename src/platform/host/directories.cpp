// Directory services: the existence test of find-first, making directories
// and changing the current directory.
#include <sys/stat.h>

#include <system_error>

#include "platform/host/dos_paths.h"
#include "platform/host/drives.h"
#include "platform/host/faults.h"
#include "platform/platform.h"

// Host files carry no hidden or system attribute, so only the directory bit
// of the mask decides; plain files match every mask.
bool FindFirstEntry(const char* path, uint8_t attributes) {
  if (host::StartService(host::Service::kFindFirst, path) != host::Fault::kNone) return false;
  const auto resolved = host::ResolveDosPath(path);
  if (!resolved || !resolved->names_entry) return false;
  std::error_code error;
  const auto status = std::filesystem::status(resolved->host, error);
  if (!std::filesystem::exists(status)) return false;
  return !std::filesystem::is_directory(status) || (attributes & kAttributeDirectory) != 0;
}

bool MakeDirectory(const char* path) {
  if (host::StartService(host::Service::kMakeDirectory, path) != host::Fault::kNone) return false;
  const auto resolved = host::ResolveDosPath(path);
  if (!resolved || !resolved->names_entry) return false;
  return mkdir(resolved->host.c_str(), 0777) == 0;
}

bool SetCurrentDirectory(const char* path) {
  if (host::StartService(host::Service::kSetDirectory, path) != host::Fault::kNone) return false;
  auto resolved = host::ResolveDosPath(path);
  std::error_code error;
  if (!resolved || !std::filesystem::is_directory(resolved->host, error)) return false;
  host::SetDriveDirectory(resolved->drive, std::move(resolved->components));
  return true;
}
