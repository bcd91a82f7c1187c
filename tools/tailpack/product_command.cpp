// tailpack product --base NAME --extractor FILE [info fields] [--piece-size N] [--out-dir DIR]
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/file_bytes.h"
#include "tailpack/command.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// The installer finds archive pieces by their number in a four-character extension.
constexpr std::uint64_t kMaxPieces = 9;
constexpr std::uint64_t kMaxMemberSize = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxBaseName = 8;  // BASE.X01 must fit a 12-character member name

struct ProductOptions {
  std::string base;
  std::string title;
  std::string version;
  std::int32_t bytes = 0;
  std::string directory;
  std::string run;
  std::string document;
  fs::path extractor;
  std::uint64_t piece_size = 0;  // 0: the whole extractor in one piece
  fs::path out_dir = ".";
};

struct TextField {
  const char* name;
  const std::string& value;
  std::size_t capacity;  // what the installer keeps of the line
};

void CheckBaseName(const std::string& base) {
  // The characters of an MS-DOS file name, without lower-case letters, which member lookups
  // would not find.
  constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
  const bool allowed = std::all_of(base.begin(), base.end(), [&](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kPunctuation.find(c) != std::string_view::npos;
  });
  if (base.empty() || base.size() > kMaxBaseName || !allowed)
    throw std::runtime_error("base name \"" + base + "\" cannot name members: 1 to " + std::to_string(kMaxBaseName) +
                             " characters of A-Z, 0-9 and " + std::string(kPunctuation));
}

void CheckTextField(const TextField& field) {
  if (field.value.size() > field.capacity)
    throw std::runtime_error(std::string(field.name) + " \"" + field.value + "\" has " +
                             std::to_string(field.value.size()) + " characters; the installer keeps " +
                             std::to_string(field.capacity));
  if (!std::all_of(field.value.begin(), field.value.end(), [](char c) { return c >= ' ' && c <= '~'; }))
    throw std::runtime_error(std::string(field.name) + " \"" + field.value +
                             "\" holds a character other than printable ASCII");
}

std::string PieceName(const std::string& base, std::uint64_t number, bool last) {
  return base + (last ? ".Z0" : ".X0") + std::to_string(number);
}

void CopyPiece(std::ifstream& in, const fs::path& path, std::uint64_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(1 << 20);
  while (size > 0 && in && out) {
    const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(size, buffer.size()));
    in.read(buffer.data(), n);
    out.write(buffer.data(), in.gcount());
    size -= static_cast<std::uint64_t>(in.gcount());
  }
  out.close();
  if (size > 0 || !out) throw std::runtime_error(path.string() + ": cannot be written");
}

void MakeProduct(const ProductOptions& options) {
  // Everything is checked before the first file is written.
  CheckBaseName(options.base);
  const std::array<TextField, 5> fields{{{"title", options.title, 40},
                                         {"version", options.version, 255},
                                         {"directory", options.directory, 20},
                                         {"run command", options.run, 12},
                                         {"document", options.document, 255}}};
  for (const TextField& field : fields) CheckTextField(field);

  std::error_code error;
  if (!fs::is_regular_file(options.extractor, error))
    throw std::runtime_error("extractor " + options.extractor.string() + " is not a regular file");
  const std::uint64_t size = fs::file_size(options.extractor);
  if (size == 0) throw std::runtime_error("extractor " + options.extractor.string() + " is empty");
  const std::uint64_t piece_size = std::min(options.piece_size == 0 ? size : options.piece_size, size);
  if (piece_size > kMaxMemberSize)
    throw std::runtime_error("a piece of " + std::to_string(piece_size) + " bytes does not fit a member of at most " +
                             std::to_string(kMaxMemberSize) + " bytes; give a smaller --piece-size");
  const std::uint64_t pieces = (size + piece_size - 1) / piece_size;
  if (pieces > kMaxPieces)
    throw std::runtime_error("the extractor of " + std::to_string(size) + " bytes makes " + std::to_string(pieces) +
                             " pieces of " + std::to_string(piece_size) + " bytes; a product has at most " +
                             std::to_string(kMaxPieces) + " pieces");

  const std::string info = "TDS\r\n" + options.title + "\r\n" + options.version + "\r\n" +
                           std::to_string(options.bytes) + "\r\n" + options.directory + "\r\n" + options.run + "\r\n" +
                           options.document + "\r\n0\r\n0\r\n";
  fs::create_directories(options.out_dir);
  const fs::path info_path = options.out_dir / (options.base + ".X00");
  WriteFileBytes(info_path, Bytes(info.begin(), info.end()));
  std::cout << info_path.string() << '\n';

  std::ifstream in(options.extractor, std::ios::binary);
  for (std::uint64_t number = 1; number <= pieces; ++number) {
    const fs::path piece_path = options.out_dir / PieceName(options.base, number, number == pieces);
    CopyPiece(in, piece_path, std::min(piece_size, size - (number - 1) * piece_size));
    std::cout << piece_path.string() << '\n';
  }
}

}  // namespace

void ConfigureProductCommand(CLI::App& command) {
  auto options = std::make_shared<ProductOptions>();
  command.add_option("--base", options->base, "Base name of the product's members (BASE.X00, BASE.X01, ...)")
      ->required();
  command.add_option("--extractor", options->extractor, "Extractor program to split into archive pieces")->required();
  command.add_option("--title", options->title, "Title shown in the menu (at most 40 characters)");
  command.add_option("--version", options->version, "Version text (not shown)");
  command.add_option("--bytes", options->bytes, "Free bytes the product needs on the target drive; 0: no check")
      ->check(CLI::NonNegativeNumber);
  command.add_option("--directory", options->directory, "Directory offered for the installation (at most 20)");
  command.add_option("--run", options->run, "Command that starts the installed product (at most 12)");
  command.add_option("--document", options->document, "Name of the product's document file (not shown)");
  command.add_option("--piece-size", options->piece_size, "Bytes per archive piece, e.g. 1440K (default: one piece)")
      ->transform(CLI::AsSizeValue(false))
      ->check(CLI::PositiveNumber);
  command.add_option("--out-dir", options->out_dir, "Directory to write the members into")->capture_default_str();
  command.footer(
      "Writes BASE.X00, the product's info member, and the archive pieces BASE.X01,\n"
      "BASE.X02, ..., the last one named BASE.Z0n (a single piece is BASE.Z01); pack them\n"
      "into an installer with `tailpack pack`. At most 9 pieces. Nothing is written when a\n"
      "field is too long or holds other than printable ASCII.");
  command.callback([options] { MakeProduct(*options); });
}

}  // namespace tailpack
