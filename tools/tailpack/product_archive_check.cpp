#include "tailpack/product_archive_check.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

#include "host_extractor/sfx_trailer.h"
#include "library/format.h"
#include "library_io/library_reader.h"
#include "tailpack/dos_zip.h"
#include "tailpack/sfx_archive.h"

namespace tailpack {
namespace {

// The pieces joined as the installer joins them into sfx.exe, or nothing when one is
// missing or lies outside the file.
std::optional<Bytes> JoinPieces(std::span<const std::uint8_t> file, const Library& library, const std::string& base) {
  const auto find = [&](const std::string& name) -> const MemberEntry* {
    const MemberEntry* found = nullptr;  // of two entries with one name the installer takes the later
    for (const MemberEntry& entry : library.entries)
      if (entry.name == name) found = &entry;
    return found;
  };
  Bytes joined;
  for (int number = 1; number <= kMaxPieces; ++number) {
    const std::string digit = std::to_string(number);
    const MemberEntry* last = find(base + ".Z0" + digit);
    const MemberEntry* piece = last != nullptr ? last : find(base + ".X0" + digit);
    if (piece == nullptr) return std::nullopt;
    try {
      const std::span<const std::uint8_t> data = MemberData(file, *piece);
      joined.insert(joined.end(), data.begin(), data.end());
    } catch (const LibraryError&) {
      return std::nullopt;
    }
    if (last != nullptr) return joined;
  }
  return std::nullopt;
}

void CheckExtractor(const Bytes& extractor, const std::string& product) {
  // A DOS program finds its archive from the end record, as the DOS extractor does.
  if (extractor.size() >= 2 && extractor[0] == 'M' && extractor[1] == 'Z') {
    CheckDosZip(extractor, product, 0);
    return;
  }
  SfxTrailer trailer{};
  std::optional<std::uint64_t> offset;
  if (extractor.size() >= kSfxTrailerSize) {
    std::copy(extractor.end() - kSfxTrailerSize, extractor.end(), trailer.begin());
    offset = DecodeSfxTrailer(trailer, extractor.size());
  }
  if (!offset) throw std::runtime_error(product + ": the extractor has no archive appended (no trailer at its end)");
  CheckZip(std::span(extractor).subspan(*offset, extractor.size() - kSfxTrailerSize - *offset), product);
}

}  // namespace

std::vector<Finding> CheckProductArchives(std::span<const std::uint8_t> file, const std::vector<std::string>& bases) {
  std::vector<Finding> findings;
  Library library;
  try {
    library = ReadLibrary(file);
  } catch (const LibraryError&) {
    return findings;  // the directory checks report it
  }
  // A doubled info member offers its product twice; its archive is checked once.
  const std::set<std::string> distinct(bases.begin(), bases.end());
  for (const std::string& base : distinct) {
    const std::optional<Bytes> extractor = JoinPieces(file, library, base);
    if (!extractor) continue;
    try {
      CheckExtractor(*extractor, "product " + base);
    } catch (const std::runtime_error& error) {
      findings.push_back({Severity::kError, error.what()});
    }
  }
  return findings;
}

}  // namespace tailpack
