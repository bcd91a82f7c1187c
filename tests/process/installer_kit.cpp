/*
 * Builds installers on disk for the process tests by running the packing program in a child
 * process. Workspace owns a fresh temporary directory and removes it when destroyed. MakeProduct
 * and MakeScreen return member specifications of the form name=path. PackInstaller appends those
 * specifications to a pack command along with the installer stub.
 */
#include "installer_kit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace process_test {

Workspace::Workspace(std::string_view label) {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the new
  // directory's path.
  std::string pattern = (fs::path(testing::TempDir()) / ("tailpack_" + std::string(label) + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  root_ = pattern;
}

Workspace::~Workspace() {
  // Removal errors are ignored so that the destructor does not throw.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A failed write is reported when the stream is flushed.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

fs::path InstallerStub() { return INSTALLER_PROGRAM; }
fs::path TailpackProgram() { return TAILPACK_PROGRAM; }

void Tailpack(const fs::path& directory, const std::vector<std::string>& arguments) {
  ChildCommand command;
  command.arguments = {TailpackProgram().string()};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.directory = directory;
  const ChildRun run = RunChild(command);
  // Any non-zero code throws with the command and its output, including -1 after a time-out or a
  // signal.
  if (run.exit_code != 0) {
    std::string line = "tailpack";
    for (const std::string& argument : arguments) line += " " + argument;
    throw std::runtime_error(line + " failed (" + std::to_string(run.exit_code) + "): " + run.output);
  }
}

std::vector<std::string> MakeProduct(const fs::path& members, const ProductSpec& product) {
  fs::create_directories(members);
  fs::path extractor = product.extractor;
  if (extractor.empty()) {
    // Without a given extractor, one is built from the product's folder with the sfx command.
    extractor = members / (product.base + ".sfx");
    Tailpack(members, {"sfx", "-o", extractor.string(), product.folder.string()});
  }
  const fs::path out = members / product.base;
  fs::create_directories(out);
  std::vector<std::string> arguments = {
      "product",         "--base",     product.base, "--extractor", extractor.string(),
      "--out-dir",       out.string(), "--title",    product.title, "--directory",
      product.directory, "--run",      product.run,  "--bytes",     std::to_string(product.bytes)};
  if (!product.piece_size.empty()) {
    arguments.push_back("--piece-size");
    arguments.push_back(product.piece_size);
  }
  Tailpack(members, arguments);

  // The info member, then the pieces by their number, whatever letter comes before it.
  std::vector<fs::path> pieces;
  for (const fs::directory_entry& entry : fs::directory_iterator(out))
    if (entry.path().extension() != ".X00") pieces.push_back(entry.path());
  std::sort(pieces.begin(), pieces.end(), [](const fs::path& a, const fs::path& b) {
    return a.extension().string().back() < b.extension().string().back();
  });
  std::vector<std::string> listed = {product.base + ".X00=" + (out / (product.base + ".X00")).string()};
  for (const fs::path& piece : pieces) listed.push_back(piece.filename().string() + "=" + piece.string());
  return listed;
}

void PackInstaller(const fs::path& installer, const std::vector<std::string>& members) {
  fs::create_directories(installer.parent_path());
  std::vector<std::string> arguments = {"pack", "-s", InstallerStub().string(), "-o", installer.string()};
  arguments.insert(arguments.end(), members.begin(), members.end());
  Tailpack(installer.parent_path(), arguments);
}

std::string MakeScreen(const fs::path& members, std::string_view name, std::string_view text) {
  const fs::path source = members / (std::string(name) + ".txt");
  const fs::path image = members / name;
  WriteFile(source, text);
  Tailpack(members, {"screen", source.string(), "-o", image.string()});
  // The returned name=path text is the form PackInstaller takes as a member.
  return std::string(name) + "=" + image.string();
}

}  // namespace process_test
