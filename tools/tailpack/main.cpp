// tailpack: builds and inspects Tailpack installers.
#include "tailpack/command.h"
#include "tailpack/command_line.h"

namespace {

// One subcommand: its name, its help summary, and the function that adds its options and its
// callback.
struct CommandEntry {
  const char* name;
  const char* summary;
  void (*configure)(CLI::App&);
};

// Subcommands are added in the order of this table.
constexpr CommandEntry kCommands[] = {
    {"pack", "Append members, directory and trailer to an installer stub", tailpack::ConfigurePackCommand},
    {"list", "List the members of an installer", tailpack::ConfigureListCommand},
    {"screen", "Turn a marked-up text into a 4000-byte screen image", tailpack::ConfigureScreenCommand},
    {"sfx", "Make a self-extracting archive from a directory or a ZIP archive", tailpack::ConfigureSfxCommand},
    {"product", "Write a product's info member and split its extractor into archive pieces", tailpack::ConfigureProductCommand},
    {"build", "Build and verify an installer from a TOML manifest", tailpack::ConfigureBuildCommand},
    {"verify", "Report everything that would go wrong when an installer runs", tailpack::ConfigureVerifyCommand},
    {"extract", "Write one member of an installer to a file", tailpack::ConfigureExtractCommand},
    {"preview", "Draw an installer's screens as a PNG picture or in the terminal", tailpack::ConfigurePreviewCommand},
    {"try", "Run an installer on scratch disks as a user meets it, and show what it installed", tailpack::ConfigureTryCommand},
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tailpack builds Tailpack installers: an installer stub with a member library appended."};
  // A call must name exactly one subcommand; naming none or more than one is a parse error.
  app.require_subcommand(1);
  app.set_version_flag("--version", "tailpack 1.0");
  // Each configure function fills in its own freshly added subcommand, so adding a command means
  // adding one row.
  for (const CommandEntry& command : kCommands)
    command.configure(*app.add_subcommand(command.name, command.summary));
  // RunCommandLine parses the arguments and runs the chosen subcommand's callback; its result is
  // the process's exit code.
  return tailpack::RunCommandLine(app, argc, argv);
}
