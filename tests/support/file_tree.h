// Snapshots of a directory tree, to show that a run changed nothing but what it may.
#ifndef TAILPACK_TESTS_SUPPORT_FILE_TREE_H_
#define TAILPACK_TESTS_SUPPORT_FILE_TREE_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_platform {

// Every entry below root by its relative name: a directory with "/" appended and
// nothing, a link as "->" and where it points (never followed), a file as its
// content, or for a file over 200 bytes its size and a hash, so that a failure
// stays readable.
using FileTree = std::map<std::string, std::string>;
FileTree TreeBelow(const std::filesystem::path& root);

// The entries that lie in none of the places (prefixes of relative names).
FileTree TreeOutside(const FileTree& tree, const std::vector<std::string>& places);

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_FILE_TREE_H_
