// Code page 437, the character set of the PC text screen, and the Unicode
// characters it shows. One table for the host platform, which draws and reads
// the screen through it, and for the tailpack packer, which writes texts in it.
#ifndef TAILPACK_CHARSET_CODE_PAGE_437_H_
#define TAILPACK_CHARSET_CODE_PAGE_437_H_

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The character a code page 437 byte shows on a PC screen (0 shows as a blank).
char32_t UnicodeFromCp437(uint8_t code);
// The code page 437 byte that shows a character, if the code page has one.
std::optional<uint8_t> Cp437FromUnicode(char32_t character);
std::string Utf8FromCp437(std::string_view bytes);
// Appends a character in UTF-8; the code page's characters take three bytes at most.
void AppendUtf8(std::string& text, char32_t character);

}  // namespace cp437

#endif  // TAILPACK_CHARSET_CODE_PAGE_437_H_
