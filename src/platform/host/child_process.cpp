// Child programs, run to their end in the current drive's current directory.
#include "platform/host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/host/dos_paths.h"
#include "platform/host/drives.h"
#include "platform/host/faults.h"
#include "platform/host/host.h"
#include "platform/platform.h"

namespace host {
namespace {

// The termination type MS-DOS gives a program ended by Ctrl-C.
constexpr uint16_t kEndedByBreak = 1 << 8;

uint16_t child_return_code = 0;
volatile sig_atomic_t running_child = 0;

std::vector<std::string> SplitTail(std::string_view tail) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < tail.size()) {
    const size_t end = tail.find_first_of(" \t", start);
    const size_t stop = end == std::string_view::npos ? tail.size() : end;
    if (stop > start) words.emplace_back(tail.substr(start, stop - start));
    start = stop + 1;
  }
  return words;
}

// Like a DOS program waiting in the load-and-execute service, the installer
// ignores the keyboard's interrupt while the child runs; the child gets it.
class InterruptsToChild {
 public:
  InterruptsToChild() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_interrupt_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~InterruptsToChild() {
    sigaction(SIGINT, &saved_interrupt_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  InterruptsToChild(const InterruptsToChild&) = delete;
  InterruptsToChild& operator=(const InterruptsToChild&) = delete;

 private:
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
};

// Runs the program and waits for it. False when it could not be started; a
// close-on-exec pipe tells: it stays silent when the exec succeeds and carries
// the error number when it fails.
bool Spawn(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& directory, int* status) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  InterruptsToChild interrupts;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (chdir(directory.c_str()) == 0) execv(program.c_str(), argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t reported = write(report[1], &error, sizeof error);
    _exit(127);
  }
  running_child = child;
  close(report[1]);
  int exec_error = 0;
  ssize_t got;
  do {
    got = read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  while (waitpid(child, status, 0) < 0 && errno == EINTR) {
  }
  running_child = 0;
  return got == 0;
}

}  // namespace

void ResetChildReturnCode() { child_return_code = 0; }

pid_t RunningChild() { return running_child; }

}  // namespace host

bool RunProgram(const char* path, const char* tail, uint8_t tail_length) {
  host::child_return_code = kChildNotRun;
  if (host::StartService(host::Service::kRunProgram, path) != host::Fault::kNone) return false;
  const auto resolved = host::ResolveDosPath(path);
  const auto directory = host::CurrentHostDirectory();
  if (!resolved || !resolved->names_entry || !directory) return false;
  struct stat status {};
  if (stat(resolved->host.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;

  host::SuspendDisplay();
  int wait_status = 0;
  const bool started = host::Spawn(resolved->host.string(),
                                   host::SplitTail(std::string_view(tail, tail_length)),
                                   directory->string(), &wait_status);
  host::ResumeDisplay();
  if (!started) return false;
  if (WIFEXITED(wait_status)) {
    host::child_return_code = static_cast<uint16_t>(WEXITSTATUS(wait_status));
  } else {
    host::child_return_code =
        static_cast<uint16_t>(host::kEndedByBreak | (WTERMSIG(wait_status) & 0xFF));
  }
  return true;
}

uint16_t ChildReturnCode() { return host::child_return_code; }

// The host installs no interrupt handlers, so there is nothing to hand back.
void ExchangeInterruptVectors() {}
