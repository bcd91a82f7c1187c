/*
 * Builds installer files and runs the installer for whole-run tests, on top of the temporary
 * drives. SetUp sets the installer's own path, the writers put A:\INSTALL.EXE there, and Run sets
 * the command tail and keys before calling the program's entry point. ErrorLog reads back what the
 * run wrote.
 */
#include "support/installer_fixture.h"

#include <filesystem>

#include "library_io/file_bytes.h"

namespace test_platform {

void InstallerTest::SetUp() {
  TempDrivesTest::SetUp();
  // This is the same A:\INSTALL.EXE file that WriteInstallerBytes writes.
  SetOwnPath("A:\\INSTALL.EXE");
}

void InstallerTest::WriteInstaller(const std::vector<tailpack::Member>& members) {
  const std::string stub = "MZ installer stub\n";
  WriteInstallerBytes(tailpack::BuildInstaller(
      std::span(reinterpret_cast<const uint8_t*>(stub.data()), stub.size()), members));
}

void InstallerTest::WriteInstallerBytes(const tailpack::Bytes& file) {
  tailpack::WriteFileBytes(HostFile('A', "INSTALL.EXE"), file);
}

void InstallerTest::WriteGameInstaller(std::string_view title, int extractor_exit) {
  // The extractor piece is a shell script: when it runs on the host, it writes GAME.EXE in its
  // working directory and exits with extractor_exit.
  WriteInstaller({Backdrop(), MakeMember("GAME.X00", InfoText(title)),
                  MakeMember("GAME.Z01", "#!/bin/sh\necho installed > GAME.EXE\nexit " +
                                              std::to_string(extractor_exit) + "\n")});
}

int InstallerTest::Run(std::string_view tail, const Keys& keys) {
  // The tail and keys have to be in place before RunProgramMain starts, since the run takes its
  // input from them.
  SetCommandTail(tail);
  ScriptKeys(keys);
  return RunProgramMain();
}

std::string InstallerTest::ErrorLog(char drive) {
  if (!std::filesystem::exists(HostFile(drive, "error.log"))) return "";
  return ReadHostFile(drive, "error.log");
}

}  // namespace test_platform
