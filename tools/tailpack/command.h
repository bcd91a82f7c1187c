// The tailpack commands. Each one adds its options to its own subcommand and sets the
// callback that runs it; a callback reports a refusal by throwing std::exception, and
// options that do not fit together by throwing UsageError (command_line.h), which
// RunCommandLine reports in words.
#pragma once

#include <CLI/CLI.hpp>

namespace tailpack {

void ConfigurePackCommand(CLI::App& command);
void ConfigureListCommand(CLI::App& command);
void ConfigureScreenCommand(CLI::App& command);
void ConfigureSfxCommand(CLI::App& command);
void ConfigureProductCommand(CLI::App& command);
void ConfigureBuildCommand(CLI::App& command);
void ConfigureVerifyCommand(CLI::App& command);
void ConfigureExtractCommand(CLI::App& command);
void ConfigurePreviewCommand(CLI::App& command);
void ConfigureTryCommand(CLI::App& command);

}  // namespace tailpack
