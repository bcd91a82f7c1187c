/*
 * Checks and builds a product's members: the base name against the DOS name rule, the five text
 * fields as code page 437 within the installer's capacities, and the nine-line info member with an
 * optional checksum line. It also computes CRC-32 with zlib and names and counts the archive
 * pieces. The product command calls CheckBaseName and EncodeInfoMember before writing anything,
 * carries Crc32 across the pieces, then encodes the info member again with the checksum.
 */
#include "tailpack/product_info.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "library/catalogue.h"
#include "tailpack/cp437.h"
#include "dos_extractor/dos_name_rule.h"

namespace tailpack {
namespace {

// 2147483647, the largest member size the check allows.
constexpr std::uint64_t kMaxMemberSize = std::numeric_limits<std::int32_t>::max();

}  // namespace

void CheckBaseName(const std::string& base) {
  // The base name is a DOS name itself: the destination dialog offers it as the directory
  // when the product names none.
  const DosNameCheck check = CheckDosName(base.data(), static_cast<std::uint16_t>(std::min<std::size_t>(base.size(), 0xFFFF)));
  if (check.fault == DosNameFault::kDevice)
    throw std::runtime_error("base name \"" + base + "\" is the DOS device " + base +
                             ", which the installer may offer as the directory");
  // '.', '/' and '\\' are refused on top of the DOS rule and the length limit.
  if (check.fault != DosNameFault::kNone || base.size() > kMaxBaseName ||
      base.find_first_of("./\\") != std::string::npos)
    throw std::runtime_error("base name \"" + base + "\" cannot name members: 1 to " + std::to_string(kMaxBaseName) +
                             " characters of A-Z, 0-9 and !#$%&'()-@^_`{}~");
}

std::array<TextField, 5> InfoTextFields(const ProductInfo& info) {
  // The order matches the structured binding in EncodeInfoMember and so the line order of the
  // member.
  return {{{"title", info.title, kTitleCapacity},
           {"version", info.version, kLineCapacity},
           {"directory", info.directory, kDirectoryCapacity},
           {"run command", info.run, kRunCommandCapacity},
           {"document", info.document, kLineCapacity}}};
}

std::string EncodeTextField(const TextField& field) {
  std::string bytes;
  try {
    bytes = Cp437FromUtf8(field.value);
  } catch (const Cp437Error& error) {
    throw TextFieldError(error.offset(),
                         std::string(field.name) + " \"" + field.value + "\": " + error.what());
  }
  // The glyphs of these bytes exist, but the installer's text output moves the cursor for
  // them, and a carriage return would end the info member's line.
  constexpr std::string_view kCursorMoves = "\b\n\r";
  if (const std::size_t at = bytes.find_first_of(kCursorMoves); at != std::string::npos) {
    std::size_t offset = 0;  // the character's place in the UTF-8 text
    // at counts code page 437 bytes, one per character, so stepping that many characters through
    // the UTF-8 text finds where the culprit starts: after characters of 1 and 2 UTF-8 bytes,
    // offset is 3.
    for (std::size_t character = 0; character < at; ++character) NextCp437Byte(field.value, offset);
    std::size_t end = offset;
    NextCp437Byte(field.value, end);
    throw TextFieldError(offset, std::string(field.name) + " \"" + field.value + "\": character \"" +
                                     field.value.substr(offset, end - offset) +
                                     "\" is the code page 437 byte of a backspace, line feed or carriage return, "
                                     "which the installer does not show");
  }
  // The capacity counts code page 437 bytes, one per character, after encoding.
  if (bytes.size() > field.capacity)
    throw TextFieldError(std::string::npos, std::string(field.name) + " \"" + field.value + "\" has " +
                                                std::to_string(bytes.size()) + " characters; the installer keeps " +
                                                std::to_string(field.capacity));
  return bytes;
}

std::string EncodeInfoMember(const ProductInfo& info) {
  const std::array<TextField, 5> fields = InfoTextFields(info);
  std::array<std::string, 5> text;
  for (std::size_t i = 0; i < fields.size(); ++i) text[i] = EncodeTextField(fields[i]);
  const auto& [title, version, directory, run, document] = text;
  // Lines: signature, title, version, bytes, directory, run, document, then two lines of "0", nine
  // in all; the checksum line is a tenth.
  return "TDS\r\n" + title + "\r\n" + version + "\r\n" + std::to_string(info.bytes) + "\r\n" + directory + "\r\n" +
         run + "\r\n" + document + "\r\n0\r\n0\r\n" +
         (info.checksum ? ChecksumLine(*info.checksum) + "\r\n" : "");
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  // zlib takes at most 4 GiB less one byte per call.
  constexpr std::size_t kChunk = std::size_t(1) << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    crc = static_cast<std::uint32_t>(crc32(crc, bytes.data() + at, static_cast<uInt>(n)));
  }
  return crc;
}

std::string ChecksumLine(std::uint32_t checksum) {
  char digits[kChecksumDigits + 1];
  // %08X pads to eight digits: 0x1A2B gives "00001A2B".
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(checksum));
  return std::string(kChecksumTag) + digits;
}

std::string PieceName(const std::string& base, std::uint64_t number, bool last) {
  // The number follows "0" unpadded, which gives the three-character extension only for pieces 1
  // to 9.
  return base + (last ? ".Z0" : ".X0") + std::to_string(number);
}

std::uint64_t CountPieces(std::uint64_t size, std::uint64_t piece_size) {
  if (size == 0) throw std::runtime_error("the extractor is empty");
  // 0 or a size above the extractor's means one piece of the whole extractor.
  piece_size = std::min(piece_size == 0 ? size : piece_size, size);
  if (piece_size > kMaxMemberSize)
    throw std::runtime_error("a piece of " + std::to_string(piece_size) + " bytes does not fit a member of at most " +
                             std::to_string(kMaxMemberSize) + " bytes; give a smaller piece size");
  // Rounds up: 3,000,000 bytes in pieces of 1,000,000 make 3, and 3,000,001 make 4.
  const std::uint64_t pieces = (size + piece_size - 1) / piece_size;
  if (pieces > kMaxPieces) {
    // The smallest piece size that makes kMaxPieces pieces, and the same in whole K.
    const std::uint64_t smallest = (size + kMaxPieces - 1) / kMaxPieces;
    throw std::runtime_error("the extractor of " + std::to_string(size) + " bytes makes " + std::to_string(pieces) +
                             " pieces of " + std::to_string(piece_size) + " bytes; a product has at most " +
                             std::to_string(kMaxPieces) + " pieces: give a piece size of at least " +
                             std::to_string(smallest) + " bytes (\"" + std::to_string((smallest + 1023) / 1024) +
                             "K\")");
  }
  return pieces;
}

}  // namespace tailpack
