/*
 * Takes flat snapshots of a directory tree as maps from name to content, and filters them by name
 * prefix. Two snapshots can then be compared with one equality test, and any difference prints
 * readably.
 */
#include "support/file_tree.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace test_platform {

FileTree TreeBelow(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  FileTree tree;
  // The recursive iterator does not follow directory links by default, so a link to a directory is
  // recorded as a link and not walked into.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).generic_string();
    // Links are tested first because is_directory follows a link; a link to a directory would
    // otherwise be recorded as a directory.
    if (it->is_symlink()) {
      tree[name] = "->" + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[name + "/"] = "";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      const std::string content(std::istreambuf_iterator<char>(in), {});
      // A 200-byte file is kept as it is, while a 201-byte file becomes "201 bytes, hash " and the
      // hash of its content.
      tree[name] = content.size() <= 200 ? content
                                         : std::to_string(content.size()) + " bytes, hash " +
                                               std::to_string(std::hash<std::string>{}(content));
    }
  }
  return tree;
}

FileTree TreeOutside(const FileTree& tree, const std::vector<std::string>& places) {
  FileTree rest;
  for (const auto& [name, content] : tree) {
    bool inside = false;
    // This is a plain prefix test, so the place "GAME" also covers "GAMES/"; a place ending in "/"
    // covers only that directory.
    for (const std::string& place : places) inside = inside || name.starts_with(place);
    if (!inside) rest[name] = content;
  }
  return rest;
}

}  // namespace test_platform
