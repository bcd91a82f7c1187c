// A product as the installer's catalogue sees it: the info member BASE.X00 (nine text
// lines) and the archive pieces BASE.X01, BASE.X02, ..., the last one named BASE.Z0n.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "library/format.h"

namespace tailpack {

inline constexpr std::size_t kMaxBaseName = 8;  // BASE.X01 must fit a 12-character member name

// The texts are UTF-8, as the distributor writes them; the info member holds them in code
// page 437, the installer's character set.
struct ProductInfo {
  std::string base;
  std::string title;
  std::string version;
  std::int32_t bytes = 0;  // free space needed on the target drive; 0: no check
  std::string directory;
  std::string run;
  std::string document;
  // The CRC-32 of the joined pieces, written as a tenth line that the installer checks
  // while it joins them; readers of the nine lines never see it.
  std::optional<std::uint32_t> checksum;
};

struct TextField {
  const char* name;
  const std::string& value;  // UTF-8
  std::size_t capacity;      // the code page 437 bytes that the installer keeps of the line
};

// A text field that the installer cannot show as written; what() names the field.
class TextFieldError : public std::runtime_error {
 public:
  TextFieldError(std::size_t offset, const std::string& what) : std::runtime_error(what), offset_(offset) {}
  // Where the character at fault starts in the UTF-8 text, or std::string::npos when the
  // whole text is (it is too long).
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// Throws std::runtime_error unless base can name the product's members: 1 to 8 of the
// characters of an MS-DOS file name, without lower-case letters, which lookups would not find.
void CheckBaseName(const std::string& base);

// The text lines of the info member with the capacities the installer cuts them to.
std::array<TextField, 5> InfoTextFields(const ProductInfo& info);

// The field's code page 437 bytes. Throws TextFieldError for a character that code page 437
// lacks, one whose byte the installer's text output takes for backspace, line feed or
// carriage return, and a text longer than the installer keeps.
std::string EncodeTextField(const TextField& field);

// The info member's bytes: nine lines ended by CR LF, the signature "TDS" first, the texts
// in code page 437, and the checksum line when there is a checksum. Throws TextFieldError
// as EncodeTextField.
std::string EncodeInfoMember(const ProductInfo& info);

// The CRC-32 of bytes, continued from crc (0 for the first bytes).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// "CRC32 " and eight upper-case hexadecimal digits, without the line end.
std::string ChecksumLine(std::uint32_t checksum);

// BASE.X0n, or BASE.Z0n for the last piece.
std::string PieceName(const std::string& base, std::uint64_t number, bool last);

// How many pieces of at most piece_size bytes (0: one piece) an extractor of size bytes
// makes. Throws std::runtime_error for an empty extractor, more than nine pieces, or a
// piece too large for a member.
std::uint64_t CountPieces(std::uint64_t size, std::uint64_t piece_size);

}  // namespace tailpack
