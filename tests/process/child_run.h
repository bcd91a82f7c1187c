// Runs a program as a process of its own, the way the process tests need it:
// in a given directory, with extra environment variables, standard input read
// from given bytes, and a time limit after which it is killed.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace process_test {

struct ChildCommand {
  std::vector<std::string> arguments;                            // the program's path first
  std::filesystem::path directory;                               // empty: the current one
  std::vector<std::pair<std::string, std::string>> environment;  // added to the test's own
  std::string input;                                             // standard input, then its end
  std::chrono::seconds time_limit{30};
};

struct ChildRun {
  int exit_code = -1;      // -1 when the program did not end by itself
  bool timed_out = false;  // killed at the time limit
  std::string output;      // standard output and standard error together
};

ChildRun RunChild(const ChildCommand& command);

}  // namespace process_test
