/*
 * Gives each test a folder of its own under the test run's temporary folder. SetUp empties or
 * creates it, Write puts files below it and creates the folders above them, and TearDown gives
 * every directory its owner permissions back before it removes the whole tree.
 */
#include "support/test_folder.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace test_support {
namespace fs = std::filesystem;

void FolderTest::SetUp() {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  // For example, suite "BuildTest", test "Foo" and process 123 give "BuildTest_Foo_123".
  // Parameterised suites and tests carry '/' in their names, and the replace turns it into '_' so
  // that the name stays a single folder.
  std::string name = std::string(test.test_suite_name()) + "_" + test.name() + "_" + std::to_string(getpid());
  std::replace(name.begin(), name.end(), '/', '_');
  folder_ = fs::path(testing::TempDir()) / name;
  fs::remove_all(folder_);
  fs::create_directories(folder_);
}

void FolderTest::TearDown() {
  // A folder without write or search permission would keep its files.
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
  // A directory is visited before the iterator descends into it, so each one is readable again by
  // the time its children are listed. Symlinks are skipped because the permission change would
  // follow the link to its target.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_))
    if (entry.is_directory() && !entry.is_symlink())
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  fs::remove_all(folder_);
}

fs::path FolderTest::Write(std::string_view name, std::string_view content) const {
  const fs::path path = Path(name);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace test_support
