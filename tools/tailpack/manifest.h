// The build manifest: one TOML file that names everything an installer holds.
//
//   target = "host"                 # or "dos"
//   output = "INSTALL"              # paths are relative to the manifest's folder
//   title_screen = "title.txt"      # screen markup, or a 4000-byte .bin image
//   notice_screen = "notice.txt"    # optional
//   compression = "best"            # or "fast" or "store"
//   [[product]]                     # one to seven of these
//   base = "STARFALL"
//   title = "Starfall"
//   required_space = "auto"         # bytes, "1500K", or "auto"
//   files = "starfall/"             # a folder or a ZIP archive
//   piece_size = "1440K"            # optional: archive pieces of at most this size
//   hidden = ["SAVE.DAT"]           # optional: files of the folder MS-DOS entries mark hidden
//
// Every mistake is reported with the manifest's file name, line and column.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tailpack/file_deflate.h"
#include "tailpack/product_info.h"
#include "tailpack/screen_text.h"
#include "tailpack/source_position.h"

namespace tailpack {

// One message per mistake, each "FILE:LINE:COLUMN: what is wrong", a line apiece.
class ManifestError : public std::runtime_error {
 public:
  explicit ManifestError(const std::vector<std::string>& messages);
};

enum class Target { kHost, kDos };

struct ProductSpec {
  ProductInfo info;  // info.bytes is filled in by the build when required space is "auto"
  bool auto_space = false;
  std::filesystem::path files;   // a folder, or a ZIP archive taken as it is
  std::uint64_t piece_size = 0;  // 0: the whole extractor in one piece
  std::set<std::string> hidden;  // names relative to the folder, '/' between components
  SourcePosition at;             // the [[product]] header
  SourcePosition files_at;
  SourcePosition piece_size_at;
  SourcePosition required_space_at;
};

struct Manifest {
  std::filesystem::path file;  // as given, for messages
  Target target = Target::kHost;
  Compression compression = Compression::kBest;
  std::filesystem::path output;
  std::filesystem::path installer_stub;
  std::filesystem::path extractor_stub;
  ScreenImage title_screen{};
  std::optional<ScreenImage> notice_screen;
  std::vector<ProductSpec> products;
};

// Values given on the command line, which win over the manifest's.
struct ManifestOverrides {
  std::optional<Target> target;
  std::optional<std::filesystem::path> output;
  std::optional<Compression> compression;
  bool screens_only = false;  // for a preview: neither the stubs nor the output are needed
};

// Reads and checks the manifest and the files it names (screens are converted here).
// Throws ManifestError listing every mistake found.
Manifest ReadManifest(const std::filesystem::path& file, const ManifestOverrides& overrides = {});

// "FILE:LINE:COLUMN: message", or "FILE: message" for no position.
std::string Located(const Manifest& manifest, SourcePosition at, const std::string& message);

// Parses a size: a whole number of bytes, or a text of digits followed by K (1024 bytes)
// or M (1024 K). Nothing for any other text.
std::optional<std::uint64_t> ParseSize(const std::string& text);

}  // namespace tailpack
