// tailpack: builds and inspects Tailpack installers.
#include <exception>
#include <iostream>

#include "tailpack/command.h"

namespace {

struct CommandEntry {
  const char* name;
  const char* summary;
  void (*configure)(CLI::App&);
};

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
  app.require_subcommand(1);
  for (const CommandEntry& command : kCommands)
    command.configure(*app.add_subcommand(command.name, command.summary));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help ends with 0; a wrong command line with 2, apart from the refusals' 1.
    return app.exit(error) == 0 ? 0 : 2;
  } catch (const std::exception& error) {
    std::cerr << "tailpack: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
