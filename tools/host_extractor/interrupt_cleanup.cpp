#include "host_extractor/interrupt_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace tailpack {
namespace {

char unfinished_path[PATH_MAX];
volatile sig_atomic_t have_unfinished = 0;

void OnInterrupt(int signal_number) {
  if (have_unfinished) unlink(unfinished_path);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void NoteFileBeingWritten(const char* path) {
  have_unfinished = 0;
  if (path == nullptr || std::strlen(path) >= sizeof unfinished_path) return;
  std::strcpy(unfinished_path, path);
  have_unfinished = 1;
}

void RemoveUnfinishedFileOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&action.sa_mask, signal_number);
  }
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

}  // namespace tailpack
