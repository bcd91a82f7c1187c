// LoadCatalogue over info members of any content. The input is cut into members at each
// "\n@@\n"; the first byte picks names: each member is P1.X00, P2.X00, ..., or, where a
// bit of that byte is set, a lower-case p1.X00 or a member of another extension. The
// catalogue must come out as the nine-line rules say, read from the file's own bytes, or
// end with the two fatal messages.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.h"
#include "fuzz_drives.h"
#include "console/console.h"
#include "install/state.h"
#include "install/load_catalogue.h"
#include "library_io/library_reader.h"
#include "library_io/library_writer.h"
#include "library/member_library.h"
#include "platform/host/host.h"
#include "reference_number.h"
#include "support/test_platform.h"

namespace {

using tailpack::Bytes;

void Require(bool condition) {
  if (!condition) std::abort();
}

struct ExpectedProduct {
  std::string base_name, title, default_directory, run_command;
  int32_t required_bytes;
};

struct Expected {
  std::vector<ExpectedProduct> products;
  std::string fatal_line1;  // empty when the catalogue loads
};

std::string LineAt(std::span<const uint8_t> file, uint64_t& position) {
  std::string line;
  while (position < file.size() && file[position] != 13) {
    if (line.size() < 255) line += static_cast<char>(file[position]);
    ++position;
  }
  if (position < file.size()) ++position;
  if (position < file.size()) ++position;
  return line;
}

std::string Cut(const std::string& text, size_t capacity) { return text.substr(0, capacity); }

// The catalogue by the rules, from the installer's view of the directory; nothing when a
// member lies before the file's start, where the reads depend on the previous position.
std::optional<Expected> ExpectedCatalogue(std::span<const uint8_t> file, const tailpack::Library& library) {
  Expected expected;
  for (const tailpack::MemberEntry& listed : library.entries) {
    const std::string& name = listed.name;
    const std::string tail = name.size() < 4 ? name : name.substr(name.size() - 4);
    if (tail != ".X00") continue;
    if (expected.products.size() == 7) break;
    std::string query = name;
    for (char& c : query)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    std::optional<tailpack::MemberEntry> found;
    for (const tailpack::MemberEntry& entry : library.entries)
      if (entry.name == query) found = entry;
    if (!found) {
      expected.fatal_line1 = "Error:  file A:\\INSTALL.EXE is damaged.  Check your disk";
      return expected;
    }
    if (found->offset < 0) return std::nullopt;
    uint64_t position = static_cast<uint64_t>(found->offset);
    std::string lines[9];
    for (std::string& line : lines) line = LineAt(file, position);
    if (Cut(lines[0], 40) != "TDS") continue;
    expected.products.push_back({Cut(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0), 12),
                                 Cut(lines[1], 40), Cut(lines[4], 20), Cut(lines[5], 12),
                                 fuzz::ReferenceNumber(lines[3])});
  }
  if (expected.products.empty()) expected.fatal_line1 = "Crucial files are missing from the directory A:\\.";
  return expected;
}

std::string Field(const auto& text) { return std::string(text.chars, text.length); }

std::string ScreenRow(int row) {
  std::string text;
  for (int column = 0; column < host::kScreenColumns; ++column)
    text += static_cast<char>(host::ScreenCell(column, row).character);
  return text;
}

// The installer file: a stub, the members back to back, their entries and the trailer.
Bytes BuildFile(const uint8_t* data, size_t size) {
  const uint8_t choices = size > 0 ? data[0] : 0;
  std::vector<std::string> contents;
  const std::string_view rest(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  for (size_t start = 0;;) {
    const size_t end = rest.find("\n@@\n", start);
    contents.emplace_back(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos || contents.size() == 12) break;
    start = end + 4;
  }
  Bytes file{'M', 'Z'};
  std::vector<tailpack::RawEntry> entries;
  for (size_t i = 0; i < contents.size(); ++i) {
    std::string name = "P" + std::to_string(i + 1) + ".X00";
    if (i < 8 && (choices >> i & 1)) name = i % 2 == 0 ? "p" + std::to_string(i + 1) + ".X00" : "D" + std::to_string(i + 1) + ".DAT";
    entries.push_back({name, static_cast<int32_t>(contents[i].size()), static_cast<int32_t>(file.size())});
    file.insert(file.end(), contents[i].begin(), contents[i].end());
  }
  for (const tailpack::RawEntry& entry : entries) tailpack::AppendRawEntry(file, entry);
  tailpack::AppendTrailer(file, static_cast<int16_t>(entries.size()));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  const fuzz::Drives& drives = fuzz::FreshDrives();
  const Bytes file = BuildFile(data, size);
  fuzz::WriteFile(drives.a / "INSTALL.EXE", file.data(), file.size());

  std::optional<Expected> expected;
  try {
    expected = ExpectedCatalogue(file, tailpack::ReadLibrary(file));
  } catch (const tailpack::LibraryError&) {
    return 0;  // marker bytes in a member hide the trailer: no library to load
  }

  StartTextScreen();
  StartLibraryReader();
  g_state = InstallState{};
  g_console_settings = ConsoleSettings{};
  Assign(g_state.own_path, "A:\\INSTALL.EXE");
  Assign(g_state.source_directory, "A:\\");
  Require(OpenLibrary(TextOf(g_state.own_path)));
  int exit_code = -1;
  try {
    LoadCatalogue();
  } catch (const test_platform::ProgramExit& exit) {
    exit_code = exit.code;
  }
  CloseLibrary();
  if (!expected) return 0;

  if (!expected->fatal_line1.empty()) {
    Require(exit_code == 1);
    Require(ScreenRow(18).substr(9, expected->fatal_line1.size()) == expected->fatal_line1);
    return 0;
  }
  Require(exit_code == -1);
  Require(g_state.product_count == static_cast<int16_t>(expected->products.size() + 1));
  for (size_t i = 0; i < expected->products.size(); ++i) {
    const ProductEntry& product = Product(static_cast<int16_t>(i + 1));
    const ExpectedProduct& want = expected->products[i];
    Require(Field(product.base_name) == want.base_name);
    Require(Field(product.title) == want.title);
    Require(Field(product.default_directory) == want.default_directory);
    Require(Field(product.run_command) == want.run_command);
    Require(product.required_bytes == want.required_bytes);
  }
  const ProductEntry& exit_entry = Product(g_state.product_count);
  Require(Field(exit_entry.base_name) == "EXIT" && exit_entry.title.length == 0);
  return 0;
}
