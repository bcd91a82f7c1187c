// Installers for the process tests, made the way a distributor makes them: with
// the tailpack program (screen, sfx, product, pack) over the built installer
// stub, in a temporary directory of the test's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "child_run.h"

namespace process_test {

namespace fs = std::filesystem;

// A fresh temporary directory, removed with everything in it at the end.
class Workspace {
 public:
  explicit Workspace(std::string_view label);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const fs::path& Root() const { return root_; }
  fs::path Path(std::string_view relative) const { return root_ / relative; }

 private:
  fs::path root_;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, std::string_view content);  // makes the directories above it

// Runs tailpack in a directory; a refusal throws with the tool's message.
void Tailpack(const fs::path& directory, const std::vector<std::string>& arguments);

// A product as `tailpack product` takes it; its extractor is made from a folder
// by `tailpack sfx` unless one is given.
struct ProductSpec {
  std::string base;
  std::string title;
  std::string directory;
  std::string run;
  int64_t bytes = 0;
  fs::path folder;         // the files the extractor writes
  fs::path extractor;      // a ready extractor instead of the folder
  std::string piece_size;  // empty: one piece
};

// Writes the product's members into `members` and returns them as `tailpack
// pack` takes them (NAME=PATH), the info member first, then the pieces in order.
std::vector<std::string> MakeProduct(const fs::path& members, const ProductSpec& product);

// Packs the installer stub and the members into `installer`.
void PackInstaller(const fs::path& installer, const std::vector<std::string>& members);

// A screen image from a text with colour markup, as a member NAME=PATH.
std::string MakeScreen(const fs::path& members, std::string_view name, std::string_view text);

// The built programs.
fs::path InstallerStub();
fs::path TailpackProgram();

}  // namespace process_test
