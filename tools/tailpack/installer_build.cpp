/*
 * BuildFromManifest turns each product of a manifest into an extractor by way of MakeExtractor:
 * the extractor stub with the product's files appended as a ZIP archive, its required space filled
 * in when it is "auto". Each extractor's CRC and the product's info then go into a BASE.X00
 * member, and its bytes are cut into piece members. The title screen, the notice screen, the info
 * members and the pieces are joined to the installer stub. The finished file is read back by
 * CheckInstaller. Mistakes that products cannot make are gathered over every product and thrown
 * together, before anything is joined.
 */
#include "tailpack/installer_build.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "library_io/file_bytes.h"
#include "library_io/library_writer.h"
#include "tailpack/extractor_archive.h"
#include "tailpack/verify.h"
#include "tailpack/product_folder_check.h"
#include "tailpack/product_info.h"
#include "tailpack/sfx_archive.h"
#include "tailpack/zip_writer.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// Rounds up to whole clusters, with at least one cluster even for an empty file: 0 gives 16384,
// 16384 gives 16384, and 16385 gives 32768.
std::uint64_t ClusterRounded(std::uint64_t size) {
  return std::max<std::uint64_t>(1, (size + kAutoSpaceCluster - 1) / kAutoSpaceCluster) * kAutoSpaceCluster;
}

// Copies the fixed-size screen image into the bytes of a library member.
Bytes ScreenBytes(const ScreenImage& image) { return Bytes(image.begin(), image.end()); }

// One product's finished extractor program and the number of archive pieces it is cut into.
struct Extractor {
  Bytes bytes;
  std::uint64_t pieces = 0;
  std::string space_warning;  // "" when the required space is sound
};

// The product's extractor: the extractor stub with the product's files appended as a ZIP
// archive; fills in the required space when it is "auto".
Extractor MakeExtractor(const Manifest& manifest, ProductSpec& product, const Bytes& stub, Progress& progress,
                        unsigned threads) {
  // Every failure in MakeExtractor ends it by way of this call, with one message placed at the
  // given manifest position.
  const auto fail = [&](SourcePosition at, const std::string& message) {
    throw ManifestError({Located(manifest, at, message)});
  };
  // Declared outside the try so that its program and entries outlive the block; packing errors
  // from a folder, a ZIP file or the stub become manifest errors at the "files" key.
  SelfExtractor made_sfx;
  try {
    progress.Step(product.info.base + ": packing " + product.files.filename().string());
    const bool dos = manifest.target == Target::kDos;
    const bool folder = fs::is_directory(product.files);
    if (folder) CheckProductFolder(product.files, dos);
    ZipOptions options;
    options.compression = manifest.compression;
    options.dos = dos;
    options.hidden = product.hidden;
    options.threads = threads;
    // A folder is zipped with the manifest's compression, the DOS rules and the hidden names; a
    // file is taken as it is.
    made_sfx = MakeSelfExtractor(
        stub, folder ? ZipDirectory(product.files, options, progress.Callback()) : ReadFileBytes(product.files),
        product.files, dos, !folder);
  } catch (const std::runtime_error& error) {
    fail(product.files_at, error.what());
  }
  // The entries stay in made_sfx, and only its program is moved out, so the loop below still reads
  // them.
  const std::vector<ArchiveEntry>& entries = made_sfx.entries;
  Extractor extractor{std::move(made_sfx.program), 0, ""};

  // The space starts from the extractor's own size. For example, a 30000-byte extractor with files
  // of 1000 and 20000 bytes asks 30000 + 16384 + 32768 = 79152 bytes, and 21000 unpacked bytes are
  // compared with a stated required space.
  std::uint64_t space = extractor.bytes.size();
  std::uint64_t unpacked = 0;
  for (const ArchiveEntry& entry : entries) {
    space += ClusterRounded(entry.size);
    unpacked += entry.size;
  }
  // A required space of 0 asks for no check; one below what the files need lets the
  // installation start on a drive that cannot hold them.
  if (!product.auto_space && product.info.bytes > 0 && std::uint64_t(product.info.bytes) < unpacked)
    extractor.space_warning = Located(
        manifest, product.required_space_at,
        "required_space " + std::to_string(product.info.bytes) + " bytes is less than product " +
            product.info.base + "'s files unpack to, " + std::to_string(unpacked) + " bytes; \"auto\" asks " +
            std::to_string(space) + " (the files in 16K clusters and the extractor)");
  // The space is stored in the int32 info field, so anything above 2147483647 is refused and not
  // cut down.
  if (product.auto_space) {
    if (space > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
      fail(product.required_space_at.line ? product.required_space_at : product.at,
           "product " + product.info.base + " needs " + std::to_string(space) +
               " bytes, more than the installer's largest required space, 2147483647");
    product.info.bytes = static_cast<std::int32_t>(space);
  }
  try {
    // Errors from the piece size are placed at piece_size when it was written, else at files.
    extractor.pieces = CountPieces(extractor.bytes.size(), product.piece_size);
  } catch (const std::runtime_error& error) {
    fail(product.piece_size_at.line ? product.piece_size_at : product.files_at,
         "product " + product.info.base + ": " + error.what());
  }
  return extractor;
}

}  // namespace

BuiltInstaller BuildFromManifest(Manifest& manifest, Progress& progress, unsigned threads) {
  // The status line is cleared however the build ends, so that messages start on a clean line.
  const struct ClearProgress {
    Progress& progress;
    ~ClearProgress() { progress.Finish(); }
  } clear_progress{progress};
  BuiltInstaller built;
  // The title screen is always the first member, and the notice screen comes second when there is
  // one.
  std::vector<Member> members{{"INSTALL.BIN", ScreenBytes(manifest.title_screen)}};
  if (manifest.notice_screen) members.push_back({"INSTALL.MSG", ScreenBytes(*manifest.notice_screen)});

  const Bytes extractor_stub = ReadFileBytes(manifest.extractor_stub);
  // What the products' files cannot make is gathered over all products, so that one run
  // names every mistake.
  std::vector<std::string> refusals;
  // The product is taken by reference because MakeExtractor writes the auto required space into
  // its info.
  for (ProductSpec& product : manifest.products) {
    Extractor extractor;
    try {
      extractor = MakeExtractor(manifest, product, extractor_stub, progress, threads);
    } catch (const ManifestError& error) {
      refusals.push_back(error.what());
      continue;
    }
    if (!extractor.space_warning.empty()) built.warnings.push_back(extractor.space_warning);
    // The checksum and, if auto, the required space must both be set before the info member is
    // encoded, so this order matters.
    product.info.checksum = Crc32(extractor.bytes);
    const std::string info = EncodeInfoMember(product.info);
    members.push_back({product.info.base + ".X00", Bytes(info.begin(), info.end())});
    const Bytes& bytes = extractor.bytes;
    // A piece size of 0 makes the whole extractor one piece.
    const std::uint64_t piece_size = product.piece_size == 0 ? bytes.size() : product.piece_size;
    for (std::uint64_t number = 1; number <= extractor.pieces; ++number) {
      // For example, a 3000-byte extractor with a piece size of 1024 in three pieces gives the
      // ranges 0–1024, 1024–2048 and 2048–3000; the last piece always runs to the end.
      const auto first = bytes.begin() + static_cast<std::ptrdiff_t>((number - 1) * piece_size);
      const auto last = number == extractor.pieces ? bytes.end() : first + static_cast<std::ptrdiff_t>(piece_size);
      members.push_back({PieceName(product.info.base, number, number == extractor.pieces), Bytes(first, last)});
    }
    built.products.push_back(
        {product.info.base, product.info.title, product.info.bytes, bytes.size(), extractor.pieces});
  }
  // Gathered refusals are thrown before the member count is checked, so the count is only judged
  // when every product was built.
  if (!refusals.empty()) throw ManifestError(refusals);
  if (members.size() > std::size_t(kMaxMembers)) {
    throw ManifestError({Located(manifest, {},
                                 "the installer would hold " + std::to_string(members.size()) +
                                     " members (screens, info members and archive pieces); it reads at most 64: "
                                     "give the products larger piece sizes")});
  }

  progress.Step("joining the installer");
  built.file = BuildInstaller(ReadFileBytes(manifest.installer_stub), members);
  built.members = members.size();

  progress.Step("verifying");
  const InstallerCheck check = CheckInstaller(built.file);
  // Only findings of error severity go into the message; other findings neither fail the build nor
  // appear.
  if (!check.Passed()) {
    std::string message = "the installer would not work:";
    for (const Finding& finding : check.findings)
      if (finding.severity == Severity::kError) message += "\n  " + finding.message;
    throw std::runtime_error(message);
  }
  return built;
}

}  // namespace tailpack
