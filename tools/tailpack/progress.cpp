/*
 * Draws one self-overwriting status line on stderr, only when the run is not quiet and stderr is a
 * terminal. Step sets the label and draws it at once, Update adds the percentage and megabytes at
 * most every 100 ms, and Finish blanks the line.
 */
#include "tailpack/progress.h"

#include <unistd.h>

#include <cstdio>

namespace tailpack {
namespace {

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

Progress Progress::ForTerminal(bool quiet) { return Progress(!quiet && ::isatty(STDERR_FILENO) == 1); }

void Progress::Step(const std::string& label) {
  label_ = label;
  // A cleared time makes the first Update after a step draw at once.
  last_draw_ = {};
  Draw(label_);
}

void Progress::Update(std::uint64_t done, std::uint64_t total) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // Completion is always drawn, so 100% is never skipped by the time limit.
  if (done < total && now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;
  // A total of 0 shows 100% rather than dividing by zero.
  const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(done * 100 / total);
  Draw(label_ + "  " + std::to_string(percent) + "%  (" + Megabytes(done) + " of " + Megabytes(total) + ")");
}

void Progress::Finish() {
  Draw("");
  drawn_width_ = 0;
}

void Progress::Draw(const std::string& line) {
  if (!enabled_) return;
  // Spaces cover the rest of a longer line drawn before.
  const std::size_t pad = drawn_width_ > line.size() ? drawn_width_ - line.size() : 0;
  // The second carriage return and reprint leave the cursor at the end of the text, after the
  // padding has erased the longer line.
  std::fprintf(stderr, "\r%s%s\r%s", line.c_str(), std::string(pad, ' ').c_str(), line.c_str());
  std::fflush(stderr);
  drawn_width_ = line.size();
}

}  // namespace tailpack
