#include "tailpack/installer_build.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "extractor/sfx_trailer.h"
#include "library/file_bytes.h"
#include "library/library_writer.h"
#include "tailpack/dos_zip.h"
#include "tailpack/installer_check.h"
#include "tailpack/product_info.h"
#include "tailpack/sfx_archive.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

std::uint64_t ClusterRounded(std::uint64_t size) {
  return std::max<std::uint64_t>(1, (size + kAutoSpaceCluster - 1) / kAutoSpaceCluster) * kAutoSpaceCluster;
}

Bytes ScreenBytes(const ScreenImage& image) { return Bytes(image.begin(), image.end()); }

// The product's extractor: the extractor stub with the product's files appended as a ZIP archive.
Bytes MakeExtractor(const Manifest& manifest, ProductSpec& product, const Bytes& stub, Progress& progress) {
  const auto fail = [&](SourcePosition at, const std::string& message) {
    progress.Finish();
    throw ManifestError({Located(manifest, at, message)});
  };
  Bytes zip;
  std::vector<ArchiveEntry> entries;
  try {
    progress.Step(product.info.base + ": packing " + product.files.filename().string());
    zip = fs::is_directory(product.files) ? ZipDirectory(product.files, progress.Callback())
                                          : ReadFileBytes(product.files);
    entries = CheckZip(zip, product.files);
    if (manifest.target == Target::kDos) CheckDosZip(zip, product.files, kSfxTrailerSize);
  } catch (const std::runtime_error& error) {
    fail(product.files_at, error.what());
  }
  Bytes extractor = JoinSfx(stub, zip);

  if (product.auto_space) {
    std::uint64_t space = extractor.size();
    for (const ArchiveEntry& entry : entries) space += ClusterRounded(entry.size);
    if (space > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
      fail(product.required_space_at.line ? product.required_space_at : product.at,
           "product " + product.info.base + " needs " + std::to_string(space) +
               " bytes, more than the installer's largest required space, 2147483647");
    product.info.bytes = static_cast<std::int32_t>(space);
  }
  try {
    CountPieces(extractor.size(), product.piece_size);
  } catch (const std::runtime_error& error) {
    fail(product.piece_size_at.line ? product.piece_size_at : product.files_at,
         "product " + product.info.base + ": " + error.what());
  }
  return extractor;
}

}  // namespace

BuiltInstaller BuildFromManifest(Manifest& manifest, Progress& progress) {
  BuiltInstaller built;
  std::vector<Member> members{{"INSTALL.BIN", ScreenBytes(manifest.title_screen)}};
  if (manifest.notice_screen) members.push_back({"INSTALL.MSG", ScreenBytes(*manifest.notice_screen)});

  const Bytes extractor_stub = ReadFileBytes(manifest.extractor_stub);
  for (ProductSpec& product : manifest.products) {
    const Bytes extractor = MakeExtractor(manifest, product, extractor_stub, progress);
    const std::string info = EncodeInfoMember(product.info);
    members.push_back({product.info.base + ".X00", Bytes(info.begin(), info.end())});
    const std::uint64_t pieces = CountPieces(extractor.size(), product.piece_size);
    const std::uint64_t piece_size = product.piece_size == 0 ? extractor.size() : product.piece_size;
    for (std::uint64_t number = 1; number <= pieces; ++number) {
      const auto first = extractor.begin() + static_cast<std::ptrdiff_t>((number - 1) * piece_size);
      const auto last = number == pieces ? extractor.end() : first + static_cast<std::ptrdiff_t>(piece_size);
      members.push_back({PieceName(product.info.base, number, number == pieces), Bytes(first, last)});
    }
    built.products.push_back({product.info.base, product.info.title, product.info.bytes, extractor.size(), pieces});
  }
  if (members.size() > std::size_t(kMaxEntries)) {
    progress.Finish();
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
  progress.Finish();
  if (!check.Passed()) {
    std::string message = "the installer would not work:";
    for (const Finding& finding : check.findings)
      if (finding.severity == Severity::kError) message += "\n  " + finding.message;
    throw std::runtime_error(message);
  }
  return built;
}

}  // namespace tailpack
