#include "host_extractor/entry_check.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tailpack {
namespace {

// The methods that libarchive unpacks: stored, deflated, bzip2, LZMA and PPMd.
// Deflate64 (9) and the rest it cannot.
constexpr std::array<std::uint16_t, 5> kHostMethods{kMethodStored, kMethodDeflated, 12, 14, 98};

// The longest file name that Linux file systems hold.
constexpr std::size_t kMaxComponent = 255;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Names are taken as DOS and Windows tools write them too: '\' separates components.
std::string NameRefusal(const ZipRecord& record) {
  const std::string_view name = record.name;
  if (name.empty()) return "an entry without a name";
  if (name.find('\0') != std::string_view::npos) return "a NUL byte in its name";
  if (IsSeparator(name.front())) return "an absolute name";
  if (record.flags & kFlagUtf8Name && !ValidUtf8(name)) return "a name flagged as UTF-8 that is no valid UTF-8";
  // Its reader takes such a field for the name and then has none to give.
  if (!record.unicode_path.empty() && record.unicode_path != record.name)
    return "a Unicode Path field for its name that is no valid UTF-8";
  const std::size_t end = IsSeparator(name.back()) ? name.size() - 1 : name.size();
  for (std::size_t start = 0; start <= end;) {
    std::size_t stop = start;
    while (stop < end && !IsSeparator(name[stop])) ++stop;
    const std::string_view component = name.substr(start, stop - start);
    if (component == "..") return "a name that leaves the directory";
    if (component.size() > kMaxComponent) return "a name component longer than 255 bytes, which no file system holds";
    if (component.empty() || component == ".") return "an empty or \".\" name component";
    if (component.size() >= 2 && component[1] == ':' &&
        ((component[0] >= 'A' && component[0] <= 'Z') || (component[0] >= 'a' && component[0] <= 'z')))
      return "a drive letter, which names another disk on DOS and Windows";
    start = stop + 1;
  }
  return "";
}

std::string Refusal(const ZipRecord& record) {
  if (std::string reason = NameRefusal(record); !reason.empty()) return reason;
  if (std::string reason = SpecialFileText(record); !reason.empty()) return reason;
  if (IsDirectory(record)) return record.damage;
  if (std::string reason = EncryptionText(record); !reason.empty()) return reason;
  if (std::find(kHostMethods.begin(), kHostMethods.end(), record.method) == kHostMethods.end())
    return "compression method " + std::to_string(record.method) +
           (record.method == 9 ? " (Deflate64)" : "") + ", which the extractor cannot unpack";
  if (!record.damage.empty()) return record.damage;
  if (record.method == kMethodStored && record.compressed_size != record.size)
    return "stored data whose two sizes differ";
  return "";
}

}  // namespace

std::vector<EntryRefusal> HostArchiveRefusals(const CentralDirectory& directory) {
  const std::vector<std::string> clashes = NameClashes(directory.records);
  std::vector<EntryRefusal> refusals;
  for (std::size_t i = 0; i < directory.records.size(); ++i) {
    std::string reason = Refusal(directory.records[i]);
    if (reason.empty()) reason = clashes[i];
    if (!reason.empty()) refusals.push_back({i, std::move(reason)});
  }
  return refusals;
}

}  // namespace tailpack
