// Progress of long work (zipping and packing hundreds of megabytes) on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tailpack {

// done of total units of work so far; called as the work goes on.
using ProgressCallback = std::function<void(std::uint64_t done, std::uint64_t total)>;

// One status line on stderr, redrawn in place at most ten times a second. Silent when
// disabled, so that scripts and pipes see only the results.
class Progress {
 public:
  explicit Progress(bool enabled) : enabled_(enabled) {}
  // Enabled when stderr is a terminal and quiet is not asked for.
  static Progress ForTerminal(bool quiet);

  // Starts a step: the label leads the status line until the next step.
  void Step(const std::string& label);
  // Byte counts of the current step.
  void Update(std::uint64_t done, std::uint64_t total);
  ProgressCallback Callback() {
    return [this](std::uint64_t done, std::uint64_t total) { Update(done, total); };
  }
  // Clears the status line, so that results and errors start on a clean line.
  void Finish();

 private:
  void Draw(const std::string& line);

  bool enabled_;
  std::string label_;
  std::size_t drawn_width_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace tailpack
