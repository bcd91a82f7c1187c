// An output file must never be one of the files a command reads: writing it would
// destroy the input (a manifest turned into an installer, a stub that then carries
// two libraries), and a file written into a folder of product files would be packed
// by the next build.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tailpack {

struct InputFile {
  std::string role;  // "the manifest", "the installer stub", ...
  std::filesystem::path path;
};

// The refusal when output is one of the inputs, or lies inside an input that is a
// folder; nothing when it is none of them. Links and "." or ".." are seen through.
std::optional<std::string> OutputAmongInputs(const std::filesystem::path& output,
                                             const std::vector<InputFile>& inputs);

// Throws std::runtime_error with that refusal.
void CheckOutputIsNoInput(const std::filesystem::path& output, const std::vector<InputFile>& inputs);

}  // namespace tailpack
