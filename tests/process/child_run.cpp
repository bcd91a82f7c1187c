/*
 * Starts a program with fork and execve, feeding it a prepared standard input. It collects
 * standard output and standard error through one pipe until the pipe closes or the time limit
 * passes. The environment is the test's own, with the command's variables replacing any of the
 * same name. The working directory changes in the child only.
 */
#include "child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace process_test {
namespace {

std::vector<std::string> Environment(const ChildCommand& command) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    // An entry is replaced when it begins with the name and an equals sign, so a variable PATH
    // does not replace PATHEXT.
    for (const auto& [name, value] : command.environment) replaced |= text.rfind(name + "=", 0) == 0;
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : command.environment) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The input goes through an unlinked file rather than a pipe, so that a child
// that ends without reading it all cannot block the test.
int InputFile(const std::string& input) {
  FILE* file = std::tmpfile();
  if (!file) throw std::runtime_error("cannot make a file for a child's input");
  if (std::fwrite(input.data(), 1, input.size(), file) != input.size() || std::fflush(file) != 0)
    throw std::runtime_error("cannot write a child's input");
  // The duplicate descriptor keeps the unlinked file open after fclose. It shares the file offset,
  // which the write left at the end, hence the seek back to the start.
  const int descriptor = dup(fileno(file));
  std::fclose(file);
  lseek(descriptor, 0, SEEK_SET);
  return descriptor;
}

}  // namespace

ChildRun RunChild(const ChildCommand& command) {
  std::vector<std::string> arguments = command.arguments;
  std::vector<std::string> environment = Environment(command);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  const int input = InputFile(command.input);
  int output[2];
  // O_CLOEXEC keeps both pipe ends out of the executed program. The copies that dup2 makes on
  // descriptors 1 and 2 do not carry the flag, so they remain.
  if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    dup2(input, STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    // Exit status 126 means the directory could not be entered, and 127 that execve failed. execve
    // does not search PATH, so argv[0] must be a path.
    if (!command.directory.empty() && chdir(command.directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(input);
  // The parent closes its write end so that read returns 0 once the child and anything it started
  // have closed theirs.
  close(output[1]);

  ChildRun run;
  const auto deadline = std::chrono::steady_clock::now() + command.time_limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      run.timed_out = true;
      break;
    }
    pollfd ready{output[0], POLLIN, 0};
    // A poll timeout or interruption goes back to the deadline check.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.output.append(buffer, static_cast<size_t>(got));
  }
  close(output[0]);

  int status = 0;
  // A grandchild may still hold the output open after a kill; the child itself is reaped here.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!run.timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace process_test
