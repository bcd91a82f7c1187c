// ZIP archives of stored entries, written field by field so that a test can damage any
// field afterwards.
#ifndef TAILPACK_TESTS_DOS_EXTRACTOR_STORED_ZIP_H_
#define TAILPACK_TESTS_DOS_EXTRACTOR_STORED_ZIP_H_

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace dos_extractor_test {

struct StoredFile {
  std::string name;
  std::string data;
};

// Where the records of an archive lie, counted from its first byte.
struct ZipLayout {
  size_t first_directory_record;
  size_t end_record;
};

std::string StoredZip(const std::vector<StoredFile>& files, ZipLayout* layout = nullptr);

// Overwrites a little-endian 32-bit field.
void Patch32(std::string& zip, size_t at, uint32_t value);

}  // namespace dos_extractor_test

#endif  // TAILPACK_TESTS_DOS_EXTRACTOR_STORED_ZIP_H_
