// ZIP archives and self-extracting DOS programs for the tests, made with
// libarchive. Names are stored exactly as given, also the ones an extractor
// must refuse.
#ifndef TAILPACK_TESTS_DOS_ZIP_MAKER_H_
#define TAILPACK_TESTS_DOS_ZIP_MAKER_H_

#include <string>
#include <vector>

namespace dos_test {

struct ZipMember {
  std::string name;  // a trailing "/" makes a directory
  std::string data;
  bool deflate = false;
};

std::string MakeZip(const std::vector<ZipMember>& members);

// SFXSTUB.EXE with the archive of the members appended.
std::string MakeSfx(const std::vector<ZipMember>& members);

}  // namespace dos_test

#endif  // TAILPACK_TESTS_DOS_ZIP_MAKER_H_
