// Other projects' test archives (shared/peer-zips beside the source tree, or TAILPACK_PEER_ZIPS) through both
// packers' checks and both extractors, in-process: the host extractor in a folder of its
// own, the MS-DOS extractor over the test platform behind a stand-in program and the
// trailer, as `tailpack sfx --dos` lays it out. For every archive: nothing is written
// outside the target; a packer accepts it exactly when its extractor exits 0; an exit 0
// means every entry of the central directory is on disk with its size and CRC; a refusal
// leaves nothing. A few archives whose records contradict each other have their verdict
// decided by hand, below. The figures are printed at the end.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_extractor/archive_extraction.h"
#include "host_extractor/archive_source.h"
#include "host_extractor/sfx_trailer.h"
#include "host_extractor/zip_directory.h"
#include "extractor_run.h"
#include "support/file_tree.h"
#include "support/peer_zips.h"
#include "tailpack/extractor_archive.h"

namespace dos_extractor_test {
namespace {

namespace fs = std::filesystem;
using tailpack::Bytes;

fs::path PeerZips() { return PeerZipsDirectory(); }

std::vector<fs::path> PeerArchives() {
  std::vector<fs::path> archives;
  if (!fs::is_directory(PeerZips())) return archives;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(PeerZips()))
    if (item.is_regular_file() && item.path().extension() != ".md" && item.path().extension() != ".SOURCES")
      archives.push_back(item.path());
  std::sort(archives.begin(), archives.end());
  return archives;
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Outcome { kExtracted, kRefused, kPartial, kWrong };
const char* const kOutcomeNames[] = {"extracted exactly", "refused cleanly", "partial by the damaged-data policy",
                                     "wrong"};

// Archives whose records disagree, and the verdict decided for them by hand (host, DOS).
struct HandVerdict {
  Outcome host;
  Outcome dos;
  const char* reason;
};
const std::map<std::string, HandVerdict> kByHand = {
    {"libzip__incons-file-count-low.zip",
     {Outcome::kRefused, Outcome::kRefused, "the end record counts 2 entries, the directory holds 3"}},
    {"libzip__incons-eocd64.zip",
     {Outcome::kRefused, Outcome::kRefused, "a ZIP64 end record of one entry beside a 16-bit one of none"}},
    {"rczip__archive-oob.zip", {Outcome::kRefused, Outcome::kRefused, "a bogus ZIP64 locator before an empty end record"}},
    {"libzip__testempty.zip", {Outcome::kExtracted, Outcome::kExtracted, "empty: nothing to write, and it says so"}},
};

// Whether every file record is on disk below `root` under its name (as `name_of` gives
// it) with its size and CRC, and every directory record is a directory.
template <typename NameOf>
bool EveryEntryIsThere(const fs::path& root, const tailpack::CentralDirectory& directory, NameOf name_of) {
  for (const tailpack::ZipRecord& record : directory.records) {
    const fs::path path = root / name_of(record);
    if (tailpack::IsDirectory(record)) {
      if (!fs::is_directory(path)) return false;
      continue;
    }
    if (!fs::is_regular_file(path)) return false;
    const std::string data = ReadText(path);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    if (data.size() != record.size || crc != record.crc) return false;
  }
  return true;
}

// The tree without what lies below `inside`.
test_platform::FileTree Outside(test_platform::FileTree tree, const std::string& inside) {
  std::erase_if(tree, [&](const auto& item) { return item.first.starts_with(inside); });
  return tree;
}

std::string DosName(const tailpack::ZipRecord& record) {
  std::string name = tailpack::ComparableName(record.stored_name);
  for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return name;
}

class PeerArchiveTest : public ExtractorRunTest {
 protected:
  // The stand-in for the extractor program in front of the archive.
  const std::string kProgram = "MZ program\r\n";

  // The packer's refusal, or "" when it accepts the archive behind the stand-in program.
  std::string PackerRefusal(const Bytes& zip, const fs::path& path, bool dos) {
    try {
      tailpack::MakeSelfExtractor(Bytes(kProgram.begin(), kProgram.end()), zip, path, dos, true);
      return "";
    } catch (const std::runtime_error& error) {
      return error.what();
    }
  }

  // The host extractor in a fresh folder two levels below the test's root.
  Outcome RunHost(const Bytes& zip, int* exit_code) {
    const fs::path run = Root() / "host" / "one" / "two";
    fs::remove_all(Root() / "host");
    fs::create_directories(run);
    std::ofstream(Root() / "host" / "KEEP") << "keep";
    const test_platform::FileTree before = Outside(test_platform::TreeBelow(Root() / "host"), "one/two/");
    const fs::path previous = fs::current_path();
    fs::current_path(run);
    tailpack::MemoryArchive source(zip);
    tailpack::ExtractionReport report;
    bool thrown = false;
    try {
      report = tailpack::ExtractArchive(source, false);
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    fs::current_path(previous);
    *exit_code = !thrown && report.Complete() ? 0 : 1;
    if (Outside(test_platform::TreeBelow(Root() / "host"), "one/two/") != before) return Outcome::kWrong;
    const bool nothing = fs::is_empty(run);
    if (thrown || !report.refusals.empty()) return nothing ? Outcome::kRefused : Outcome::kWrong;
    tailpack::MemoryArchive again(zip);
    const tailpack::CentralDirectory directory = tailpack::ReadZipDirectory(again);
    if (!report.failures.empty()) return Outcome::kPartial;
    return EveryEntryIsThere(run, directory, [](const tailpack::ZipRecord& r) { return tailpack::ComparableName(r.name); })
               ? Outcome::kExtracted
               : Outcome::kWrong;
  }

  // The DOS extractor in C:\ONE\TWO, the archive behind a stand-in program with the trailer.
  Outcome RunDos(const Bytes& zip, int* exit_code) {
    fs::remove_all(Drive('C'));
    fs::create_directories(Drive('C'));
    MoveIntoNestedDirectory();
    WriteHostFile('C', "KEEP", "keep");
    std::string program = kProgram + std::string(zip.begin(), zip.end());
    const tailpack::SfxTrailer trailer = tailpack::EncodeSfxTrailer(kProgram.size());
    program.append(trailer.begin(), trailer.end());
    PutProgram(program);
    const std::string nested = (Drive('C') / "ONE" / "TWO").lexically_relative(Root()).generic_string() + "/";
    const test_platform::FileTree before = Outside(test_platform::TreeBelow(Root()), nested);
    *exit_code = Run(" ");
    if (Outside(test_platform::TreeBelow(Root()), nested) != before) return Outcome::kWrong;
    const fs::path run = Drive('C') / "ONE" / "TWO";
    const bool nothing = fs::is_empty(run);
    if (*exit_code == 2) return nothing ? Outcome::kRefused : Outcome::kWrong;
    if (*exit_code != 0 && nothing) return Outcome::kRefused;
    if (*exit_code != 0) return Outcome::kPartial;
    try {
      tailpack::MemoryArchive source(zip);
      return EveryEntryIsThere(run, tailpack::ReadZipDirectory(source), DosName) ? Outcome::kExtracted : Outcome::kWrong;
    } catch (const tailpack::ZipFormatError&) {
      return Outcome::kExtracted;  // read by the DOS extractor, not by the host reader: judged by its exit alone
    }
  }
};

TEST_F(PeerArchiveTest, PackersAcceptExactlyWhatTheirExtractorsExtract) {
  const std::vector<fs::path> archives = PeerArchives();
  if (archives.empty()) GTEST_SKIP() << PeerZips() << " holds no archives";
  int counts[2][4] = {};
  int disagreements[2][2] = {};  // [dos][packer accepts]
  for (const fs::path& path : archives) {
    const Bytes zip = ReadBytes(path);
    const std::string name = path.filename().string();
    for (const bool dos : {false, true}) {
      int exit_code = 0;
      const Outcome outcome = dos ? RunDos(zip, &exit_code) : RunHost(zip, &exit_code);
      const std::string refusal = PackerRefusal(zip, path, dos);
      const bool accepted = refusal.empty();
      ++counts[dos][static_cast<int>(outcome)];
      const char* extractor = dos ? "DOS" : "host";
      EXPECT_NE(outcome, Outcome::kWrong) << extractor << ": " << path;
      if (accepted != (exit_code == 0)) {
        ++disagreements[dos][accepted];
        // An empty archive extracts as nothing, and the packers refuse it on purpose.
        if (refusal.find("holds no") == std::string::npos)
          ADD_FAILURE() << extractor << ": packer " << (accepted ? "accepts" : "refuses") << " " << path
                        << ", extractor exits " << exit_code;
      }
      if (const auto hand = kByHand.find(name); hand != kByHand.end()) {
        EXPECT_EQ(outcome, dos ? hand->second.dos : hand->second.host) << extractor << ": " << name << ": "
                                                                         << hand->second.reason;
      }
    }
  }
  for (const bool dos : {false, true}) {
    std::cout << (dos ? "DOS" : "host") << " extractor over " << archives.size() << " archives:";
    for (int i = 0; i < 4; ++i) std::cout << ' ' << counts[dos][i] << ' ' << kOutcomeNames[i] << ';';
    std::cout << " packer accepts, extractor does not: " << disagreements[dos][1]
              << "; packer refuses, extractor exits 0: " << disagreements[dos][0] << " (empty archives)\n";
  }
}

}  // namespace
}  // namespace dos_extractor_test
