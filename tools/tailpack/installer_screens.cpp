#include "tailpack/installer_screens.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host_extractor/archive_source.h"
#include "host_extractor/zip_directory.h"
#include "library_io/file_bytes.h"
#include "library_io/library_writer.h"
#include "platform/host/host.h"
#include "platform/platform.h"
#include "tailpack/product_info.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tailpack-preview-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder for the preview");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The host platform back to its first state however the run ends: files closed, the
// process in its first working directory.
struct HostReset {
  HostReset() { host::ResetHost(); }
  ~HostReset() { host::ResetHost(); }
};

bool IsHelpProgram(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name == "HELPME.EXE";
}

// Whether the product's files put the help program, which the installer offers to run, in
// the target directory.
bool HasHelpProgram(const ProductSpec& product) {
  if (fs::is_directory(product.files)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(product.files))
      if (entry.is_regular_file() && IsHelpProgram(entry.path().filename().string())) return true;
    return false;
  }
  const Bytes zip = ReadFileBytes(product.files);
  MemoryArchive archive(zip);
  try {
    const CentralDirectory directory = ReadZipDirectory(archive);
    return std::any_of(directory.records.begin(), directory.records.end(),
                       [](const ZipRecord& record) { return IsHelpProgram(record.name); });
  } catch (const ZipFormatError&) {
    return false;  // the build names what is wrong with the archive
  }
}

// A host program that does what the installer sees of an extractor: it ends with exit
// code 0, leaving the help program when the product has one.
Bytes StandInExtractor(bool help_program) {
  const std::string script = std::string("#!/bin/sh\n") + (help_program ? ": > HELPME.EXE\n" : "") + "exit 0\n";
  return Bytes(script.begin(), script.end());
}

// The manifest's installer with stand-in extractors, and no required space, so that the
// space check never stands in the way.
Bytes StandInInstaller(const Manifest& manifest) {
  std::vector<Member> members{{"INSTALL.BIN", Bytes(manifest.title_screen.begin(), manifest.title_screen.end())}};
  if (manifest.notice_screen)
    members.push_back({"INSTALL.MSG", Bytes(manifest.notice_screen->begin(), manifest.notice_screen->end())});
  for (const ProductSpec& product : manifest.products) {
    const Bytes extractor = StandInExtractor(HasHelpProgram(product));
    ProductInfo info = product.info;
    info.bytes = 0;
    info.checksum = Crc32(extractor);
    const std::string text = EncodeInfoMember(info);
    members.push_back({info.base + ".X00", Bytes(text.begin(), text.end())});
    members.push_back({PieceName(info.base, 1, true), extractor});
  }
  const std::string stub = "tailpack preview\n";
  return BuildInstaller(Bytes(stub.begin(), stub.end()), members);
}

// The keys of a user who installs the product and takes every offer, each with a text of
// the screen it answers, so that a run that goes another way stops where it turned off.
std::vector<ScriptedKey> KeysToInstall(const Manifest& manifest, std::size_t product) {
  const std::string menu = "Which program do you want to install?";
  std::vector<ScriptedKey> keys;
  if (manifest.notice_screen) keys.push_back({' ', "notice", ""});
  if (product != 1) keys.push_back({static_cast<std::uint8_t>('0' + product), "", menu});
  keys.push_back({kEnter, "menu", menu});
  keys.push_back({kEnter, "", "Drive to install to:"});
  keys.push_back({kEnter, "destination", "Directory to install to:"});
  keys.push_back({'Y', "", "Create it?"});
  keys.push_back({'N', "success", " is now installed"});  // any key, or no instructions
  keys.push_back({kEscape, "", menu});                     // the menu's exit entry, then leave
  keys.push_back({kEscape, "", menu});
  return keys;
}

// The screen the run ended on, for a message: its lines indented, without trailing blanks.
std::string LastScreen() {
  std::string text;
  std::istringstream lines(host::ScreenText());
  for (std::string line; std::getline(lines, line);) text += "\n  " + line.erase(line.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::vector<CapturedScreen> InstallerScreens(const Manifest& manifest, std::size_t product) {
  if (product < 1 || product > manifest.products.size())
    throw std::runtime_error(manifest.file.string() + " has no product " + std::to_string(product) + "; it has " +
                             std::to_string(manifest.products.size()));
  const ScratchFolder scratch;
  fs::create_directory(scratch.path() / "A");
  fs::create_directory(scratch.path() / "C");
  WriteFileBytes(scratch.path() / "A" / "INSTALL.EXE", StandInInstaller(manifest));

  const HostReset reset;
  host::MountDrive('A', scratch.path() / "A");
  host::MountDrive('C', scratch.path() / "C");
  SelectDrive(2);
  host::SetOwnPath("A:\\INSTALL.EXE");
  const std::vector<ScriptedKey> keys = KeysToInstall(manifest, product);
  CaptureRun run = RunInstallerCapturing(keys);
  const auto wanted = std::count_if(keys.begin(), keys.end(), [](const ScriptedKey& key) { return !key.screen.empty(); });
  if (run.exit_code != 0 || run.keys_left != 0 || run.screens.size() != std::size_t(wanted))
    throw std::runtime_error(manifest.file.string() + ": the installer took another way than to install product " +
                             std::to_string(product) + " (" + manifest.products[product - 1].info.base +
                             ") with every offer taken; it stopped at this screen:" + LastScreen());
  return run.screens;
}

}  // namespace tailpack
