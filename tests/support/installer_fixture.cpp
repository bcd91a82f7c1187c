#include "support/installer_fixture.h"

#include <filesystem>

#include "library/file_bytes.h"

namespace test_platform {

std::string InfoText(std::string_view title, std::string_view required_bytes,
                     std::string_view directory, std::string_view run,
                     std::string_view signature) {
  std::string text;
  for (std::string_view line : {signature, title, std::string_view("1.0"), required_bytes,
                                directory, run, std::string_view("README.TXT"),
                                std::string_view("0"), std::string_view("0")}) {
    text += line;
    text += "\r\n";
  }
  return text;
}

tailpack::Member MakeMember(std::string_view name, std::string_view content) {
  return tailpack::Member{std::string(name), tailpack::Bytes(content.begin(), content.end())};
}

tailpack::Member Backdrop(uint8_t character, uint8_t attribute) {
  tailpack::Member member{"INSTALL.BIN", {}};
  for (int i = 0; i < 2000; ++i) {
    member.data.push_back(character);
    member.data.push_back(attribute);
  }
  return member;
}

void InstallerTest::SetUp() {
  TempDrivesTest::SetUp();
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
  WriteInstaller({Backdrop(), MakeMember("GAME.X00", InfoText(title)),
                  MakeMember("GAME.Z01", "#!/bin/sh\necho installed > GAME.EXE\nexit " +
                                              std::to_string(extractor_exit) + "\n")});
}

int InstallerTest::Run(std::string_view tail, const Keys& keys) {
  SetCommandTail(tail);
  ScriptKeys(keys);
  return RunProgramMain();
}

std::string InstallerTest::ErrorLog(char drive) {
  if (!std::filesystem::exists(HostFile(drive, "error.log"))) return "";
  return ReadHostFile(drive, "error.log");
}

}  // namespace test_platform
