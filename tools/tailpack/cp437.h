// Code page 437, the character set of the DOS text screen and of every text that the
// installer shows: UTF-8 texts from the distributor become its bytes here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tailpack {

// The code page 437 byte that shows this Unicode character, or nothing when the code page
// lacks it. Control characters have no byte: on the screen their bytes are symbols
// (U+263A for byte 1, and so on), which map to those bytes instead.
std::optional<std::uint8_t> Cp437Byte(char32_t code_point);

// "U+20AC".
std::string CodePointName(char32_t code_point);

// A UTF-8 text that has no code page 437 form; what() names the character.
class Cp437Error : public std::runtime_error {
 public:
  Cp437Error(std::size_t offset, const std::string& what) : std::runtime_error(what), offset_(offset) {}
  // Where the character at fault starts in the UTF-8 text, in bytes.
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// The code page 437 byte of the UTF-8 character at text[index]; moves index past it.
// Throws Cp437Error for bytes that are not UTF-8, a control character, or a character the
// code page lacks.
std::uint8_t NextCp437Byte(std::string_view text, std::size_t& index);

// A whole UTF-8 text in code page 437, one byte per character; throws as NextCp437Byte.
std::string Cp437FromUtf8(std::string_view text);

}  // namespace tailpack
