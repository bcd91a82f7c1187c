// A fixture that runs batch files in DOSBox, headless: a fresh directory is
// drive C:, RUN.BAT is called there, and the results are read back from the
// files the batch file wrote. DOSBox itself always exits 0, so exit codes are
// recorded by `if errorlevel` ladders.
#ifndef TAILPACK_TESTS_DOS_DOSBOX_TEST_H_
#define TAILPACK_TESTS_DOS_DOSBOX_TEST_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/random_bytes.h"

namespace dos_test {

// The DOS programs built for the tests (INSTALL.EXE, SFXSTUB.EXE, PROBE.EXE...).
std::filesystem::path DosProgram(std::string_view name);

std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, std::string_view content);

// Compares binary contents, naming the sizes and the first differing byte
// instead of printing the bytes.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// Batch lines that run a command and write its exit code, in decimal, to a file.
std::string RecordExitCode(std::string_view command, std::string_view code_file);

// A DOS program whose header asks for more memory than there is (FFFFh extra
// paragraphs at least): DOS refuses to start it.
std::string ProgramAskingForAllMemory();

class DosBoxDrive;

// Packs the DOS INSTALL.EXE onto the drive as C:\INSTALL.EXE with the members given
// by name and content, in this order.
testing::AssertionResult PackInstaller(const DosBoxDrive& drive,
                                       const std::vector<std::pair<std::string, std::string>>& members);

// A drive C: on a temporary directory and one DOSBox run over it.
class DosBoxDrive {
 public:
  explicit DosBoxDrive(const std::string& name);
  ~DosBoxDrive();
  DosBoxDrive(const DosBoxDrive&) = delete;
  DosBoxDrive& operator=(const DosBoxDrive&) = delete;

  // A file on the drive, by its DOS path below the root ("GAMES/README.TXT").
  std::filesystem::path Path(std::string_view relative) const { return drive_ / relative; }
  // A host file outside the drive, for what the tests prepare.
  std::filesystem::path Scratch(std::string_view name) const { return root_ / name; }

  // A DOSBox command run before drive C: is entered, such as a further mount.
  void AddMount(const std::string& command) { mounts_.push_back(command); }

  // Writes RUN.BAT and runs it to its end; false when DOSBox did not finish.
  // free_megabytes, when not 0, sets the free space that drive C: reports.
  bool Run(std::string_view batch, int free_megabytes = 0) const;

  // The exit code written by RecordExitCode, or -1 when there is none.
  int ExitCode(std::string_view code_file) const;

 private:
  std::filesystem::path root_;   // holds the drive and DOSBox's configuration
  std::filesystem::path drive_;  // mounted as C:
  std::vector<std::string> mounts_;
};

// Skips the test where DOSBox is not installed.
class DosBoxTest : public testing::Test {
 protected:
  void SetUp() override;
  DosBoxDrive& Drive() { return *drive_; }

 private:
  std::unique_ptr<DosBoxDrive> drive_;
};

bool DosBoxInstalled();
constexpr const char* kNoDosBox = "dosbox is not installed (Debian package dosbox): DOS tests skipped";

}  // namespace dos_test

#endif  // TAILPACK_TESTS_DOS_DOSBOX_TEST_H_
