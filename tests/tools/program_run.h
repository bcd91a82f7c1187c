// Runs a command line through the shell in a directory, as a person at a terminal would,
// for the tests that drive the tools as programs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "host_extractor/sfx_trailer.h"
#include "library_io/file_bytes.h"

namespace tailpack {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program did not end normally
  std::string output;  // stdout and stderr together
};

inline ProgramRun RunIn(const std::filesystem::path& directory, const std::string& command_line) {
  const std::string command = "cd '" + directory.string() + "' && " + command_line + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

// A new directory of its own below the tests' temporary directory, so that runs side
// by side never share one.
inline std::filesystem::path UniqueDirectory(const std::string& label) {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / (label + "_XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  return pattern;
}

// The tailpack program and the host extractor stub built beside it.
inline std::string TailpackProgram() { return "'" TAILPACK_PROGRAM "'"; }
inline std::filesystem::path SfxStubProgram() {
  return std::filesystem::path(TAILPACK_PROGRAM).parent_path() / "sfx_stub";
}

// The stub, the archive and the trailer put together without the packer's checks, so
// that the extractor meets archives the packer would refuse.
template <typename Zip>
void WriteSfxByHand(const std::filesystem::path& path, const Zip& zip) {
  Bytes sfx = ReadFileBytes(SfxStubProgram());
  const std::size_t archive_offset = sfx.size();
  sfx.insert(sfx.end(), zip.begin(), zip.end());
  const SfxTrailer trailer = EncodeSfxTrailer(archive_offset);
  sfx.insert(sfx.end(), trailer.begin(), trailer.end());
  WriteFileBytes(path, sfx, std::filesystem::perms::owner_all);
}

}  // namespace tailpack
