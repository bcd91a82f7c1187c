/*
 * Builds ZIP archives in memory with libarchive, one entry per member in the given order, and
 * self-extracting programs by putting the stub's bytes in front of such an archive. MakeZip opens
 * a writer whose callback appends every block to a std::string, picks store or deflate per member,
 * and closes the writer so the archive is complete before it is returned. Any libarchive status
 * other than ARCHIVE_OK becomes a runtime_error carrying the writer's message.
 */
#include "zip_maker.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

#include "dosbox_test.h"

namespace dos_test {

namespace {

struct WriterDeleter {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryDeleter {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// Warnings count as failures too, since only ARCHIVE_OK passes.
void Check(int status, archive* writer) {
  if (status != ARCHIVE_OK) throw std::runtime_error(archive_error_string(writer));
}

}  // namespace

std::string MakeZip(const std::vector<ZipMember>& members) {
  std::string zip;
  std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
  archive* w = writer.get();
  Check(archive_write_set_format_zip(w), w);
  Check(archive_write_open(
            w, &zip, nullptr,
            [](archive*, void* target, const void* buffer, size_t length) -> la_ssize_t {
              // The client data is the string `zip`; reporting the full length tells libarchive
              // the whole block was taken.
              static_cast<std::string*>(target)->append(static_cast<const char*>(buffer), length);
              return static_cast<la_ssize_t>(length);
            },
            nullptr),
        w);
  for (const ZipMember& member : members) {
    // Compression is chosen before each header, so members in one archive can mix stored and
    // deflated.
    Check(member.deflate ? archive_write_zip_set_compression_deflate(w) : archive_write_zip_set_compression_store(w),
          w);
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    // An empty name makes a regular file; only a trailing '/' marks a directory.
    const bool directory = !member.name.empty() && member.name.back() == '/';
    archive_entry_set_pathname(entry.get(), member.name.c_str());
    archive_entry_set_filetype(entry.get(), directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.data.size()));
    Check(archive_write_header(w, entry.get()), w);
    // Empty data is not written at all; otherwise the written count must equal the data size.
    if (!member.data.empty() &&
        archive_write_data(w, member.data.data(), member.data.size()) != static_cast<la_ssize_t>(member.data.size()))
      throw std::runtime_error(archive_error_string(w));
  }
  // Until the close succeeds, `zip` lacks the end of the archive.
  Check(archive_write_close(w), w);
  return zip;
}

std::string MakeSfx(const std::vector<ZipMember>& members) {
  // The archive follows the stub unchanged, so its offsets count from its own first byte.
  return ReadHostFile(DosProgram("SFXSTUB.EXE")) + MakeZip(members);
}

}  // namespace dos_test
