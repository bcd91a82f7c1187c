/*
 * Resolves the output and each input to absolute, normalized paths and compares them. It refuses
 * when both name the same file, or when the output lies inside an input that is a folder. The
 * refusal text comes from the first input that matches.
 */
#include "tailpack/output_check.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace tailpack {
namespace {

namespace fs = std::filesystem;

fs::path Resolved(const fs::path& path) {
  std::error_code error;
  // weakly_canonical resolves links only for the part of the path that exists. On any error it
  // falls back to a lexically normalized absolute path, so "a/../b" still equals "b".
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::absolute(path).lexically_normal() : resolved;
}

// True only when every component of folder starts path and path has at least one more: folder
// /p/src gives true for /p/src/x but false for /p/src itself.
bool Within(const fs::path& path, const fs::path& folder) {
  const auto [mismatch, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return mismatch == folder.end() && rest != path.end();
}

}  // namespace

std::optional<std::string> OutputAmongInputs(const fs::path& output, const std::vector<InputFile>& inputs) {
  const fs::path written = Resolved(output);
  for (const InputFile& input : inputs) {
    const fs::path read = Resolved(input.path);
    std::error_code error;
    // equivalent also catches two different paths to one file, such as hard links. Its error, for
    // example when the output does not exist yet, is ignored and counts as not equivalent.
    if (written == read || fs::equivalent(output, input.path, error))
      return "the output " + output.string() + " is " + input.role + " " + input.path.string() +
             ", which writing it would destroy; name another output file";
    if (fs::is_directory(read, error) && Within(written, read))
      return "the output " + output.string() + " lies in " + input.role + " " + input.path.string() +
             ", which the build reads; name an output file outside it";
  }
  return std::nullopt;
}

void CheckOutputIsNoInput(const fs::path& output, const std::vector<InputFile>& inputs) {
  if (const auto refusal = OutputAmongInputs(output, inputs)) throw std::runtime_error(*refusal);
}

}  // namespace tailpack
