// The temporary folder of the running test: under the test run's temporary
// folder, named after the test and the process, so that two test runs on one
// machine never share one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

inline std::filesystem::path TestFolder(std::string_view prefix) {
  std::string name = std::string(prefix) + "_" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                     std::to_string(getpid());
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::path(testing::TempDir()) / name;
}

}  // namespace test_support
