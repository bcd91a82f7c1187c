/*
 * Runs DOS programs for the tests in DOSBox without a window or sound, and reads the results back
 * from host files. Each DosBoxDrive owns a temporary root that holds dosbox.conf and a folder
 * mounted as C:. Run writes RUN.BAT with DOS line ends, mounts C: and any AddMount commands, then
 * calls the batch under a time limit. RecordExitCode adds batch lines that write a program's exit
 * code into a file that ExitCode parses. DosBoxTest::SetUp skips the test when dosbox is missing,
 * otherwise it creates a drive named after the test.
 */
#include "dosbox_test.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dos_test {

namespace fs = std::filesystem;

namespace {

// Fast and silent: no window, no sound, as many cycles as the host gives.
constexpr const char* kConfiguration =
    "[sdl]\noutput=surface\n"
    "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
    "[cpu]\ncore=normal\ncycles=max\n"
    "[mixer]\nnosound=true\n"
    "[speaker]\npcspeaker=false\n"
    "[dos]\nxms=true\nems=true\numb=true\n";

// After this many seconds `timeout` stops DOSBox, so the command exits nonzero and Run returns
// false instead of hanging.
constexpr int kTimeoutSeconds = 120;

// Puts CR before every LF, so "a\nb" becomes "a\r\nb"; a CR that is already there is kept, so
// "\r\n" becomes "\r\r\n".
std::string WithDosLineEnds(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace

fs::path DosProgram(std::string_view name) { return fs::path(DOS_PROGRAMS_DIR) / name; }

// A missing file gives an empty string, so callers that must tell an absent file from an empty one
// check it separately.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Creates the parent folders first, so a test can write "KEEP/README.TXT" before KEEP exists.
void WriteHostFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // Stops at the shorter length when one string is a prefix of the other; "abc" against "abd"
  // reports byte 2.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                     << " were expected, first difference at byte " << at;
}

testing::AssertionResult PackInstaller(const DosBoxDrive& drive,
                                       const std::vector<std::pair<std::string, std::string>>& members) {
  // The program is run through the shell, so every path is wrapped in single quotes.
  std::string command = "'" TAILPACK_PROGRAM "' pack -s '" + DosProgram("INSTALL.EXE").string() + "' -o '" +
                        drive.Path("INSTALL.EXE").string() + "'";
  // Each member is written under its own name into the scratch folder "members" and passed as
  // NAME=FILE in the order given; only pack's exit status is checked.
  for (const auto& [name, content] : members) {
    const fs::path file = drive.Scratch("members") / name;
    WriteHostFile(file, content);
    command += " '" + name + "=" + file.string() + "'";
  }
  if (std::system((command + " >/dev/null").c_str()) != 0)
    return testing::AssertionFailure() << "packing failed: " << command;
  return testing::AssertionSuccess();
}

std::string RecordExitCode(std::string_view command, std::string_view code_file) {
  // "if errorlevel N" holds for every code of N and above, so the ladder
  // tests from the top down. Labels are made unique by the file's name.
  std::string label;
  // "C:\\CODE.TXT" gives the label CCODETXT, so its targets are CCODETXT_0 to CCODETXT_255 and
  // CCODETXT_end.
  for (char c : code_file)
    if (std::isalnum(static_cast<unsigned char>(c))) label += c;
  std::string batch = std::string(command) + "\n";
  // For exit code 3, every test from 255 down to 4 fails and "if errorlevel 3" jumps to the label
  // that writes "3".
  for (int code = 255; code >= 0; --code)
    batch += "if errorlevel " + std::to_string(code) + " goto " + label + "_" + std::to_string(code) + "\n";
  for (int code = 255; code >= 0; --code) {
    batch += ":" + label + "_" + std::to_string(code) + "\n";
    // The file gets "3 " and a line end; atoi in ExitCode stops at the blank.
    batch += "echo " + std::to_string(code) + " >" + std::string(code_file) + "\n";
    batch += "goto " + label + "_end\n";
  }
  return batch + ":" + label + "_end\n";
}

std::string ProgramAskingForAllMemory() {
  const unsigned char program[] = {
      'M', 'Z', 37, 0, 1, 0, 0, 0,  // 37 bytes in the one page, no relocations
      2, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // 2 header paragraphs; extra paragraphs: FFFFh at least and at most
      0, 0, 0, 1, 0, 0, 0, 0, 0, 0,  // SS:SP 0:100h, no checksum, CS:IP 0:0
      0x1C, 0, 0, 0, 0, 0, 0, 0,     // relocation table offset, overlay number
      0xB8, 0x00, 0x4C, 0xCD, 0x21,  // mov ax, 4C00h; int 21h
  };
  return std::string(reinterpret_cast<const char*>(program), sizeof program);
}

DosBoxDrive::DosBoxDrive(const std::string& name)
    : root_(fs::path(testing::TempDir()) / ("dosbox_" + name + "_" + std::to_string(getpid()))),
      drive_(root_ / "C") {
  // Clears anything left by an earlier run with the same name and process id.
  fs::remove_all(root_);
  fs::create_directories(drive_);
  WriteHostFile(root_ / "dosbox.conf", kConfiguration);
}

DosBoxDrive::~DosBoxDrive() {
  // After a failure the root stays, with RUN.BAT, dosbox.log and the drive, for inspection.
  if (!testing::Test::HasFailure()) fs::remove_all(root_);
}

bool DosBoxDrive::Run(std::string_view batch, int free_megabytes) const {
  WriteHostFile(drive_ / "RUN.BAT", WithDosLineEnds(batch));
  std::string mount = "mount c " + drive_.string();
  if (free_megabytes != 0) mount += " -freesize " + std::to_string(free_megabytes);
  std::string commands = " -c '" + mount + "'";
  for (const std::string& more : mounts_) commands += " -c '" + more + "'";
  // The commands run in order: mount C:, the extra mounts, switch to C:, call RUN.BAT, exit;
  // DOSBox output goes to dosbox.log in the root.
  const std::string command = "cd '" + root_.string() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " +
                              std::to_string(kTimeoutSeconds) + " dosbox -conf dosbox.conf" + commands +
                              " -c c: -c 'call RUN.BAT' -c exit >dosbox.log 2>&1";
  return std::system(command.c_str()) == 0;
}

int DosBoxDrive::ExitCode(std::string_view code_file) const {
  const fs::path path = Path(code_file);
  if (!fs::exists(path)) return -1;
  // Content that is not a number gives 0, not -1.
  return std::atoi(ReadHostFile(path).c_str());
}

bool DosBoxInstalled() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

void DosBoxTest::SetUp() {
  if (!DosBoxInstalled()) GTEST_SKIP() << kNoDosBox;
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  // Characters such as the '/' in parameterized names would make the drive's folder name invalid,
  // so they become '_'.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  drive_ = std::make_unique<DosBoxDrive>(name);
}

}  // namespace dos_test
