/*
 * Runs the parser and turns every failure into one line on standard error with a fixed exit code.
 * RunCommandLine catches help and version output, parse errors, a CommandExit, UsageError and any
 * other std::exception, in that order. A parse error goes through UsageProblem, which phrases the
 * problem from the command that was named and the CLI11 error type. ReportUsage then prints it
 * with a pointer to --help.
 */
#include "tailpack/command_line.h"

#include <iostream>
#include <string_view>
#include <vector>

namespace tailpack {
namespace {

// The command the line named, or nullptr for the program itself.
const CLI::App* NamedCommand(const CLI::App& app) {
  // Without a filter, CLI11 returns the subcommands this command line used, so the first is the
  // command named.
  const std::vector<CLI::App*> commands = app.get_subcommands();
  return commands.empty() ? nullptr : commands.front();
}

std::string CommandList(const CLI::App& app) {
  std::string list;
  // An empty filter lists every registered command, in the order they were added.
  for (const CLI::App* command : app.get_subcommands({}))
    list += (list.empty() ? "" : ", ") + command->get_name();
  return list;
}

// An option as the user writes it: MANIFEST for a positional, -o for an option.
std::string OptionName(const CLI::Option& option) {
  if (option.get_positional()) {
    std::string name = option.get_name(true);
    // Converting to unsigned char first keeps std::toupper defined for bytes above 127.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }
  return option.get_name();
}

// The first argument the parser had no place for.
std::string Unexpected(const CLI::App& app, const CLI::App* command) {
  // The leftovers belong to the command when one was named, otherwise to the program.
  const std::vector<std::string> left = (command ? *command : app).remaining();
  if (left.empty()) return "an argument it does not take";
  if (left.front().starts_with('-')) return "unknown option " + left.front();
  return "unexpected argument \"" + left.front() + "\"";
}

// What is wrong with a command line that the parser refused.
std::string UsageProblem(const CLI::App& app, const CLI::App* command, const CLI::ParseError& error, int argc,
                         char** argv) {
  if (command == nullptr) {
    // argc below 2 means nothing followed the program's name.
    if (argc < 2) return "no command given; the commands are " + CommandList(app);
    const std::string_view first = argv[1];
    if (first.starts_with('-')) return "unknown option " + std::string(first);
    return "unknown command \"" + std::string(first) + "\"; the commands are " + CommandList(app);
  }
  // Names the first required option, in the order added, that was not given: "tailpack build"
  // alone gives "no MANIFEST given".
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    for (const CLI::Option* option : command->get_options())
      if (option->get_required() && option->count() == 0) return "no " + OptionName(*option) + " given";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) return Unexpected(app, command);
  const std::string text = error.what();
  const std::size_t colon = text.find(": ");
  // Keeps only the text before the first ": ", for example "--target needs a value".
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && colon != std::string::npos)
    return text.substr(0, colon) + " needs a value";
  // Our validators write "OPTION: must be ...".
  if (dynamic_cast<const CLI::ValidationError*>(&error) && colon != std::string::npos)
    return text.substr(0, colon) + " " + text.substr(colon + 2);
  // Any other parse error keeps the parser's own wording.
  return text;
}

int ReportUsage(const CLI::App* command, const std::string& problem) {
  const std::string program = command ? "tailpack " + command->get_name() : "tailpack";
  std::cerr << program << ": " << problem << "; see " << program << " --help\n";
  // Exit code 2 separates usage errors from refusals, which return 1.
  return 2;
}

}  // namespace

int RunCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    // CLI11 prints the help or version text and gives the exit code.
    return app.exit(success);  // help and version
  } catch (const CLI::ParseError& error) {
    const CLI::App* command = NamedCommand(app);
    return ReportUsage(command, UsageProblem(app, command, error, argc, argv));
  } catch (const CommandExit& exit) {
    return exit.code;
  } catch (const UsageError& error) {
    return ReportUsage(NamedCommand(app), error.what());
  } catch (const std::exception& error) {
    std::cerr << "tailpack: " << error.what() << '\n';
    return 1;
  }
  // Reached when the command's callback returns normally.
  return 0;
}

void AddCompressionOption(CLI::App& command, std::optional<Compression>& compression) {
  command
      .add_option("--compression", compression,
                  "best (the smallest archive, the default), fast (quicker, larger) or store (none)")
      ->transform(CLI::Validator(
          [](std::string& value) -> std::string {
            const std::optional<Compression> parsed = ParseCompression(value);
            if (!parsed) return "must be best, fast or store, not \"" + value + "\"";
            // Stores the enumerator's integer, the same way build's --target does, so the parser
            // can fill the optional Compression.
            value = std::to_string(static_cast<int>(*parsed));
            return "";
          },
          "best|fast|store"));
}

}  // namespace tailpack
