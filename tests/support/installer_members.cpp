/*
 * Builds the members that test installers carry: info texts, the checksum line that can follow
 * them, members made from text, and a backdrop screen image of one repeated cell.
 */
#include "support/installer_members.h"

#include <zlib.h>

#include <cstdio>

#include "library/format.h"

namespace test_platform {

std::string InfoText(std::string_view title, std::string_view required_bytes,
                     std::string_view directory, std::string_view run,
                     std::string_view signature) {
  std::string text;
  // The line order is signature, title, version "1.0", required bytes, directory, program to run,
  // readme name and two "0" lines, so InfoText("Space Game") begins "TDS\r\nSpace
  // Game\r\n1.0\r\n0\r\n".
  for (std::string_view line : {signature, title, std::string_view("1.0"), required_bytes,
                                directory, run, std::string_view("README.TXT"),
                                std::string_view("0"), std::string_view("0")}) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string ChecksumLine(std::string_view joined) {
  const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(joined.data()), static_cast<uInt>(joined.size()));
  char line[32];
  // %08lX pads to eight uppercase hex digits, so a CRC of 0x1A2B gives "CRC32 00001A2B\r\n".
  std::snprintf(line, sizeof line, "CRC32 %08lX\r\n", crc);
  return line;
}

tailpack::Member MakeMember(std::string_view name, std::string_view content) {
  return tailpack::Member{std::string(name), tailpack::Bytes(content.begin(), content.end())};
}

tailpack::Member Backdrop(uint8_t character, uint8_t attribute) {
  tailpack::Member member{"INSTALL.BIN", {}};
  // kScreenImageSize counts bytes and each cell is a character byte followed by an attribute byte,
  // so half that many cells are written.
  for (int i = 0; i < kScreenImageSize / 2; ++i) {
    member.data.push_back(character);
    member.data.push_back(attribute);
  }
  return member;
}

}  // namespace test_platform
