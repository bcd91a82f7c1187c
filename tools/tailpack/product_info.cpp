#include "tailpack/product_info.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "dos_extractor/dos_name_rule.h"

namespace tailpack {
namespace {

constexpr std::uint64_t kMaxMemberSize = std::numeric_limits<std::int32_t>::max();

}  // namespace

void CheckBaseName(const std::string& base) {
  // The base name is a DOS name itself: the destination dialog offers it as the directory
  // when the product names none.
  const DosNameCheck check = CheckDosName(base.data(), static_cast<std::uint16_t>(std::min<std::size_t>(base.size(), 0xFFFF)));
  if (check.fault == DosNameFault::kDevice)
    throw std::runtime_error("base name \"" + base + "\" is the DOS device " + base +
                             ", which the installer may offer as the directory");
  if (check.fault != DosNameFault::kNone || base.size() > kMaxBaseName ||
      base.find_first_of("./\\") != std::string::npos)
    throw std::runtime_error("base name \"" + base + "\" cannot name members: 1 to " + std::to_string(kMaxBaseName) +
                             " characters of A-Z, 0-9 and !#$%&'()-@^_`{}~");
}

std::array<TextField, 5> InfoTextFields(const ProductInfo& info) {
  return {{{"title", info.title, 40},
           {"version", info.version, 255},
           {"directory", info.directory, 20},
           {"run command", info.run, 12},
           {"document", info.document, 255}}};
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

std::string EncodeInfoMember(const ProductInfo& info) {
  return "TDS\r\n" + info.title + "\r\n" + info.version + "\r\n" + std::to_string(info.bytes) + "\r\n" +
         info.directory + "\r\n" + info.run + "\r\n" + info.document + "\r\n0\r\n0\r\n";
}

std::string PieceName(const std::string& base, std::uint64_t number, bool last) {
  return base + (last ? ".Z0" : ".X0") + std::to_string(number);
}

std::uint64_t CountPieces(std::uint64_t size, std::uint64_t piece_size) {
  if (size == 0) throw std::runtime_error("the extractor is empty");
  piece_size = std::min(piece_size == 0 ? size : piece_size, size);
  if (piece_size > kMaxMemberSize)
    throw std::runtime_error("a piece of " + std::to_string(piece_size) + " bytes does not fit a member of at most " +
                             std::to_string(kMaxMemberSize) + " bytes; give a smaller piece size");
  const std::uint64_t pieces = (size + piece_size - 1) / piece_size;
  if (pieces > kMaxPieces)
    throw std::runtime_error("the extractor of " + std::to_string(size) + " bytes makes " + std::to_string(pieces) +
                             " pieces of " + std::to_string(piece_size) + " bytes; a product has at most " +
                             std::to_string(kMaxPieces) + " pieces");
  return pieces;
}

}  // namespace tailpack
