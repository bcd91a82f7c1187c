/*
 * Drives one detached tmux session through the tmux command line. Every operation goes through
 * Tmux, which runs the tmux program on this session's own socket with a 10-second limit and throws
 * when it exits nonzero. The constructor writes a configuration and starts the session. Capture
 * parses the pane text into a PaneScreen and adds the cursor. WaitFor polls Capture and keeps each
 * result for Last().
 */
#include "tmux_session.h"

#include <sstream>
#include <stdexcept>
#include <thread>

#include "child_run.h"
#include "installer_kit.h"

namespace process_test {
namespace {

// The one session this server is started with; every command names it as its target.
constexpr const char* kTarget = "run";

// No user configuration; no status line, so that the pane has every row of
// the window; a pane that stays when its program has ended.
constexpr std::string_view kConfiguration =
    "set -g default-terminal tmux-256color\n"
    "set -g status off\n"
    "set -g remain-on-exit on\n";

}  // namespace

TmuxSession::TmuxSession(const std::filesystem::path& directory, const std::string& command_line, int columns, int rows)
    : socket_(directory / "tmux.socket"), columns_(columns), rows_(rows), last_(columns, rows) {
  const std::filesystem::path configuration = directory / "tmux.conf";
  WriteFile(configuration, kConfiguration);
  Tmux({"-f", configuration.string(), "new-session", "-d", "-s", kTarget, "-x", std::to_string(columns), "-y",
        std::to_string(rows), command_line});
}

TmuxSession::~TmuxSession() {
  // Ends this session's own server, and with it the program in the pane.
  ChildCommand command;
  command.arguments = {TMUX_PROGRAM, "-S", socket_.string(), "kill-server"};
  command.time_limit = std::chrono::seconds(10);
  RunChild(command);
}

std::string TmuxSession::Tmux(std::vector<std::string> arguments) {
  ChildCommand command;
  command.arguments = {TMUX_PROGRAM, "-u", "-S", socket_.string()};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  // With -u and a UTF-8 locale, tmux reads and prints the pane's text as UTF-8.
  command.environment = {{"LANG", "C.UTF-8"}, {"TMUX", ""}};
  command.time_limit = std::chrono::seconds(10);
  const ChildRun run = RunChild(command);
  if (run.exit_code != 0) {
    std::string line = "tmux";
    for (const std::string& argument : arguments) line += " " + argument;
    throw std::runtime_error(line + " failed: " + run.output);
  }
  return run.output;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", kTarget};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::Type(const std::string& text) { Tmux({"send-keys", "-t", kTarget, "-l", text}); }

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", kTarget, "-x", std::to_string(columns), "-y", std::to_string(rows)});
  // Capture parses the pane with these sizes, so they must follow the window.
  columns_ = columns;
  rows_ = rows;
}

// -e keeps the escape sequences for colours and attributes, and -N keeps trailing spaces.
std::string TmuxSession::CaptureText() { return Tmux({"capture-pane", "-p", "-e", "-N", "-t", kTarget}); }

PaneScreen TmuxSession::Capture() {
  PaneScreen screen = ParsePane(CaptureText(), columns_, rows_);
  std::istringstream cursor(Tmux({"display-message", "-p", "-t", kTarget, "#{cursor_x} #{cursor_y}"}));
  cursor >> screen.cursor_column >> screen.cursor_row;
  // tmux counts the cursor from 0, while PaneScreen counts from 1. For example, tmux's "0 0"
  // becomes column 1, row 1.
  ++screen.cursor_column;
  ++screen.cursor_row;
  return screen;
}

bool TmuxSession::WaitFor(const std::function<bool(const PaneScreen&)>& ready, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // last_ also keeps the capture that failed, so a wait that timed out can still show its
    // screen.
    last_ = Capture();
    if (ready(last_)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

}  // namespace process_test
