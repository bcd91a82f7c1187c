// A fixture with drives on a temporary directory tree: A: and C: are mounted
// on fresh directories, C: is current, and the tree is removed afterwards.
// The whole platform is reset before and after each test.
#ifndef TAILPACK_TESTS_SUPPORT_TEMP_DRIVES_H_
#define TAILPACK_TESTS_SUPPORT_TEMP_DRIVES_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace test_platform {

class TempDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The temporary directory that holds the drives' directories.
  const std::filesystem::path& Root() const { return root_; }
  // The host directory of a drive, made and mounted on first use.
  std::filesystem::path Drive(char letter);

  // Host files, by a path below a drive's directory ("GAMES/README.TXT").
  std::filesystem::path HostFile(char letter, std::string_view relative);
  void WriteHostFile(char letter, std::string_view relative, std::string_view content);
  std::string ReadHostFile(char letter, std::string_view relative);

 private:
  std::filesystem::path root_;
};

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_TEMP_DRIVES_H_
