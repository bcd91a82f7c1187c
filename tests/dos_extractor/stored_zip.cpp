#include "stored_zip.h"

namespace dos_extractor_test {
namespace {

uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The fields that the local header and the directory record share, from "version
// needed" to the name length.
void PutCommonFields(std::string& out, const StoredFile& file) {
  Put(out, 10, 2);  // version needed
  Put(out, 0, 2);   // flags
  Put(out, 0, 2);   // stored
  Put(out, 0, 4);   // time and date
  Put(out, Crc32(file.data), 4);
  Put(out, static_cast<uint32_t>(file.data.size()), 4);
  Put(out, static_cast<uint32_t>(file.data.size()), 4);
  Put(out, static_cast<uint32_t>(file.name.size()), 2);
}

}  // namespace

std::string StoredZip(const std::vector<StoredFile>& files, ZipLayout* layout) {
  std::string zip;
  std::vector<size_t> local_headers;
  for (const StoredFile& file : files) {
    local_headers.push_back(zip.size());
    Put(zip, 0x04034B50, 4);
    PutCommonFields(zip, file);
    Put(zip, 0, 2);  // extra field
    zip += file.name + file.data;
  }
  const size_t directory = zip.size();
  for (size_t i = 0; i < files.size(); ++i) {
    Put(zip, 0x02014B50, 4);
    Put(zip, 20, 2);  // version made by
    PutCommonFields(zip, files[i]);
    Put(zip, 0, 2);  // extra field
    Put(zip, 0, 2);  // comment
    Put(zip, 0, 2);  // disk
    Put(zip, 0, 2);  // internal attributes
    Put(zip, 0, 4);  // external attributes
    Put(zip, static_cast<uint32_t>(local_headers[i]), 4);
    zip += files[i].name;
  }
  const size_t end = zip.size();
  Put(zip, 0x06054B50, 4);
  Put(zip, 0, 2);  // this disk
  Put(zip, 0, 2);  // the directory's disk
  Put(zip, static_cast<uint32_t>(files.size()), 2);
  Put(zip, static_cast<uint32_t>(files.size()), 2);
  Put(zip, static_cast<uint32_t>(end - directory), 4);
  Put(zip, static_cast<uint32_t>(directory), 4);
  Put(zip, 0, 2);  // comment
  if (layout != nullptr) *layout = {directory, end};
  return zip;
}

void Patch32(std::string& zip, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace dos_extractor_test
