// The one place where tailpack's command line is run and every failure reported,
// in one form for every command:
//
//   tailpack build: no MANIFEST given; see tailpack build --help    (exit code 2)
//   tailpack: game.toml does not exist                             (exit code 1)
//
// A command line that no command takes is a usage error, named in our own words;
// anything a command refuses is a refusal.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "tailpack/file_deflate.h"

namespace tailpack {

// Thrown by a command whose options were parsed but do not fit together.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by a command that has done its work and ends with an exit code of its own, as
// tailpack try ends with the installer's; nothing more is printed.
struct CommandExit {
  int code;
};

// Parses the command line, runs the command it names and reports what went
// wrong. Returns the exit code: 0, 1 after a refusal, 2 after a usage error, or a
// CommandExit's.
int RunCommandLine(CLI::App& app, int argc, char** argv);

// --compression best|fast|store, for the commands that pack folders.
void AddCompressionOption(CLI::App& command, std::optional<Compression>& compression);

}  // namespace tailpack
