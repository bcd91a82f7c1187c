// A program in a real terminal: a detached tmux session on a tmux server of its
// own, keys sent with send-keys, the pane read back with its colours and cursor.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pane_cells.h"

namespace process_test {

class TmuxSession {
 public:
  // Runs the shell command line in a session of the given size. The server's
  // socket and configuration live in `directory`; the pane stays when the
  // command has ended, so that its last screen can still be read.
  TmuxSession(const std::filesystem::path& directory, const std::string& command_line, int columns, int rows);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names: "Enter", "Escape", "Down", "BSpace", "y".
  void SendKeys(const std::vector<std::string>& keys);
  // Text typed character by character, as it stands.
  void Type(const std::string& text);
  // The window takes this size, as when the user drags its corner.
  void Resize(int columns, int rows);

  PaneScreen Capture();
  // The capture with its escape sequences, as tmux gives it.
  std::string CaptureText();

  // Captures until `ready` holds for the pane, for at most `limit`. The last
  // capture stays readable through Last().
  bool WaitFor(const std::function<bool(const PaneScreen&)>& ready,
               std::chrono::milliseconds limit = std::chrono::seconds(15));
  const PaneScreen& Last() const { return last_; }

 private:
  std::string Tmux(std::vector<std::string> arguments);

  std::filesystem::path socket_;
  int columns_;
  int rows_;
  PaneScreen last_;
};

}  // namespace process_test
