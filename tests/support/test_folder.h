// The temporary folder of the running test, and the fixture of the tests that work in
// one: under the test run's temporary folder, named after the test and the process, so
// that two test runs on one machine never share one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace test_support {

// A test with a folder of its own: made empty before the test and removed with
// everything in it afterwards, also where the test took a folder's permissions away.
class FolderTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path Path(std::string_view name) const { return folder_ / name; }
  // Writes a file below the folder, with the folders above it; returns its path.
  std::filesystem::path Write(std::string_view name, std::string_view content) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace test_support
