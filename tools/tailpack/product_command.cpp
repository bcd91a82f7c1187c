// tailpack product --base NAME --extractor FILE [info fields] [--piece-size N] [--out-dir DIR]
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "library_io/file_bytes.h"
#include "tailpack/command.h"
#include "tailpack/output_check.h"
#include "tailpack/manifest.h"
#include "tailpack/product_info.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct ProductOptions {
  ProductInfo info;
  fs::path extractor;
  std::uint64_t piece_size = 0;  // 0: the whole extractor in one piece
  // Relative to the working directory unless --out-dir is given.
  fs::path out_dir = ".";
};

// Copies the next size bytes of the extractor into a piece and adds them to the checksum.
void CopyPiece(std::ifstream& in, const fs::path& path, std::uint64_t size, std::uint32_t& checksum) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(1 << 20);
  // Stops once size bytes are copied, or when the input ends or either stream fails; the checksum
  // carries across calls, so after the last piece it covers the whole extractor.
  while (size > 0 && in && out) {
    const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(size, buffer.size()));
    in.read(buffer.data(), n);
    // Writes gcount() rather than n, so a short read writes and sums only the bytes it got.
    out.write(buffer.data(), in.gcount());
    checksum = Crc32(std::span(reinterpret_cast<const std::uint8_t*>(buffer.data()), std::size_t(in.gcount())),
                     checksum);
    size -= static_cast<std::uint64_t>(in.gcount());
  }
  out.close();
  // Bytes still owed mean the extractor ran short of the size taken before copying, or writing
  // failed.
  if (size > 0 || !out) throw std::runtime_error(path.string() + ": cannot be written");
}

void MakeProduct(const ProductOptions& options) {
  // Everything is checked before the first file is written.
  CheckBaseName(options.info.base);
  // The result is discarded; the call is made only so that a bad text throws before any file
  // exists.
  EncodeInfoMember(options.info);  // throws for a text the installer cannot take

  std::error_code error;
  // With the error_code overload a failure to query the path also reads as not existing.
  if (!fs::exists(options.extractor, error))
    throw std::runtime_error("extractor " + options.extractor.string() + " does not exist");
  if (!fs::is_regular_file(options.extractor, error))
    throw std::runtime_error("extractor " + options.extractor.string() + " is not a regular file");
  // This overload throws if the size cannot be read.
  const std::uint64_t size = fs::file_size(options.extractor);
  if (size == 0) throw std::runtime_error("extractor " + options.extractor.string() + " is empty");
  const std::uint64_t pieces = CountPieces(size, options.piece_size);
  // 0 or a size above the file's gives one piece of the whole file.
  const std::uint64_t piece_size = options.piece_size == 0 ? size : std::min(options.piece_size, size);

  // Number 0 is the info member; all names, the info member's included, are checked before the
  // directory is created.
  for (std::uint64_t number = 0; number <= pieces; ++number) {
    const std::string name = number == 0 ? options.info.base + ".X00"
                                         : PieceName(options.info.base, number, number == pieces);
    CheckOutputIsNoInput(options.out_dir / name, {{"the extractor", options.extractor}});
  }
  // The pieces first, so that the info member can carry their checksum.
  fs::create_directories(options.out_dir);
  std::vector<fs::path> piece_paths;
  std::uint32_t checksum = 0;
  std::ifstream in(options.extractor, std::ios::binary);
  for (std::uint64_t number = 1; number <= pieces; ++number) {
    piece_paths.push_back(options.out_dir / PieceName(options.info.base, number, number == pieces));
    // Every piece but the last is full; 3,000,000 bytes in pieces of 1,474,560 give 1,474,560,
    // 1,474,560 and 50,880.
    CopyPiece(in, piece_paths.back(), std::min(piece_size, size - (number - 1) * piece_size), checksum);
  }
  ProductInfo info = options.info;
  // With the checksum set, EncodeInfoMember adds the tenth, CRC line.
  info.checksum = checksum;
  const std::string text = EncodeInfoMember(info);
  const fs::path info_path = options.out_dir / (options.info.base + ".X00");
  // Written after every piece, so a failed copy leaves no info member behind.
  WriteFileBytes(info_path, Bytes(text.begin(), text.end()));
  std::cout << info_path.string() << '\n';
  // Prints the info member's path first, then the pieces in order.
  for (const fs::path& path : piece_paths) std::cout << path.string() << '\n';
}

}  // namespace

void ConfigureProductCommand(CLI::App& command) {
  auto options = std::make_shared<ProductOptions>();
  command.add_option("--base", options->info.base, "Base name of the product's members (BASE.X00, BASE.X01, ...)")
      ->required();
  command.add_option("--extractor", options->extractor, "Extractor program to split into archive pieces")->required();
  command.add_option("--title", options->info.title, "Title shown in the menu (at most 40 characters of code page 437)");
  command.add_option("--version", options->info.version, "Version text (not shown)");
  command.add_option("--bytes", options->info.bytes, "Free bytes the product needs on the target drive; 0: no check")
      ->check(CLI::Validator(
          [](const std::string& value) -> std::string {
            const std::optional<std::uint64_t> bytes = ParseSize(value);
            // Digits only: a K or M suffix that ParseSize would take is refused, and the limit
            // matches the int32 field it fills.
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || !bytes ||
                *bytes > std::numeric_limits<std::int32_t>::max())
              return "must be a whole number of bytes from 0 to 2147483647, not \"" + value + "\"";
            return "";
          },
          "BYTES"));
  command.add_option("--directory", options->info.directory, "Directory offered for the installation (at most 20)");
  command.add_option("--run", options->info.run, "Command that starts the installed product (at most 12)");
  command.add_option("--document", options->info.document, "Name of the product's document file (not shown)");
  command.add_option("--piece-size", options->piece_size, "Bytes per archive piece, e.g. 1440K (default: one piece)")
      ->transform(CLI::Validator(
          [](std::string& value) -> std::string {
            const std::optional<std::uint64_t> size = ParseSize(value);
            if (!size || *size == 0)
              return "must be a number of bytes above 0, or one with K or M such as 1440K, not \"" + value + "\"";
            // Rewrites the text as a plain byte count so that CLI11 can then store it in
            // piece_size.
            value = std::to_string(*size);
            return "";
          },
          "SIZE"));
  command.add_option("--out-dir", options->out_dir, "Directory to write the members into")->capture_default_str();
  command.footer(
      "Writes BASE.X00, the product's info member, and the archive pieces BASE.X01,\n"
      "BASE.X02, ..., the last one named BASE.Z0n (a single piece is BASE.Z01); pack them\n"
      "into an installer with `tailpack pack`. At most 9 pieces. The texts are UTF-8 and are\n"
      "written in code page 437; nothing is written when a field is too long or holds a\n"
      "character that code page 437 lacks. The info member ends with the CRC-32 of the\n"
      "extractor, which the installer checks while it joins the pieces.");
  command.callback([options] { MakeProduct(*options); });
}

}  // namespace tailpack
