// tailpack pack -s STUB -o OUT MEMBER...
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "library_io/file_bytes.h"
#include "library_io/library_writer.h"
#include "tailpack/command.h"
#include "tailpack/output_check.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct PackOptions {
  fs::path stub;
  fs::path output;
  std::vector<std::string> members;
};

struct MemberSource {
  std::string name;
  fs::path path;
};

// NAME=PATH, or PATH alone, named by its file name in upper case.
MemberSource ParseMemberArgument(const std::string& argument) {
  if (const std::size_t equals = argument.find('='); equals != std::string::npos)
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  std::string name = fs::path(argument).filename().string();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return {name, argument};
}

// fs::status follows links, and its error is ignored. A missing path reports not_found, so exists
// is false and the first throw names it. file_size can still throw on its own.
std::uint64_t RegularFileSize(const fs::path& path, const std::string& role) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) throw std::runtime_error(role + " " + path.string() + " does not exist");
  if (!fs::is_regular_file(status)) throw std::runtime_error(role + " " + path.string() + " is not a regular file");
  return fs::file_size(path);
}

void Pack(const PackOptions& options) {
  // Everything the installer could not read is refused before a byte is read or written.
  const std::uint64_t stub_size = RegularFileSize(options.stub, "stub");
  // sources and plans are filled in step, one entry per argument, so index k of each describes the
  // same member.
  std::vector<MemberSource> sources;
  std::vector<MemberPlan> plans;
  for (const std::string& argument : options.members) {
    MemberSource source = ParseMemberArgument(argument);
    // Only the size is taken here; the member's bytes are read later, after every check has
    // passed.
    plans.push_back({source.name, RegularFileSize(source.path, "member file")});
    sources.push_back(std::move(source));
  }
  PlanDirectory(stub_size, plans);
  std::vector<InputFile> inputs = {{"the stub", options.stub}};
  for (const MemberSource& source : sources) inputs.push_back({"the member file of " + source.name, source.path});
  // Every member path is listed as well as the stub, so the output can't overwrite a member or
  // land inside one given as a folder.
  CheckOutputIsNoInput(options.output, inputs);

  std::vector<Member> members;
  for (const MemberSource& source : sources) members.push_back({source.name, ReadFileBytes(source.path)});
  const Bytes installer = BuildInstaller(ReadFileBytes(options.stub), members);
  // The output is written with the stub's permissions.
  WriteFileBytes(options.output, installer, fs::status(options.stub).permissions());
  std::cout << options.output.string() << ": " << members.size() << " members, " << installer.size()
            << " bytes\n";
}

}  // namespace

void ConfigurePackCommand(CLI::App& command) {
  // The options sit in a shared_ptr so the callback's copy keeps them alive after this function
  // returns. The parser fills them in before the callback runs.
  auto options = std::make_shared<PackOptions>();
  command.add_option("-s,--stub", options->stub, "Installer executable to append the library to")->required();
  command.add_option("-o,--output", options->output, "Installer file to write")->required();
  command.add_option("members", options->members,
                     "NAME=PATH, or PATH for a member named by its file name in upper case")
      ->required();
  command.footer(
      "Member names have 1 to 12 characters and no lower-case letters; at most 64 members.\n"
      "Nothing is written when a member cannot be packed.");
  command.callback([options] { Pack(*options); });
}

}  // namespace tailpack
