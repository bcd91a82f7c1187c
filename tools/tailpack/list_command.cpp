// tailpack list FILE
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>

#include "library_io/library_reader.h"
#include "tailpack/command.h"

namespace tailpack {
namespace {

// The Size and Offset columns are at least as wide as their headings, 4 and 6, and widen to the
// longest number in the library; the name column is always kMemberNameCapacity wide.
void List(const std::filesystem::path& file) {
  const Library library = ReadLibraryFile(file);
  int size_width = 4;
  int offset_width = 6;
  for (const MemberEntry& entry : library.entries) {
    size_width = std::max(size_width, static_cast<int>(std::to_string(entry.size).size()));
    offset_width = std::max(offset_width, static_cast<int>(std::to_string(entry.offset).size()));
  }
  std::cout << std::setw(2) << "#" << "  " << std::left << std::setw(kMemberNameCapacity) << "Name" << std::right
            << "  " << std::setw(size_width) << "Size" << "  " << std::setw(offset_width) << "Offset" << '\n';
  // Members are numbered from 1 in the order the library lists them.
  int number = 0;
  for (const MemberEntry& entry : library.entries) {
    std::cout << std::setw(2) << ++number << "  " << std::left << std::setw(kMemberNameCapacity) << entry.name
              << std::right << "  " << std::setw(size_width) << entry.size << "  " << std::setw(offset_width)
              << entry.offset << '\n';
  }
}

}  // namespace

void ConfigureListCommand(CLI::App& command) {
  // Held by a shared pointer so that the path filled in when parsing lives on after this function
  // and is the same one the callback reads.
  auto file = std::make_shared<std::filesystem::path>();
  command.add_option("file", *file, "Installer file")->required();
  command.callback([file] { List(*file); });
}

}  // namespace tailpack
