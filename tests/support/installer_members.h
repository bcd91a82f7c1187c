// Members of test installers: info texts, plain members and screens.
#ifndef TAILPACK_TESTS_SUPPORT_INSTALLER_MEMBERS_H_
#define TAILPACK_TESTS_SUPPORT_INSTALLER_MEMBERS_H_

#include <stdint.h>

#include <string>
#include <string_view>

#include "library_io/library_writer.h"

namespace test_platform {

// The nine lines of an info member, each ended by CR LF.
std::string InfoText(std::string_view title, std::string_view required_bytes = "0",
                     std::string_view directory = "GAME", std::string_view run = "GAME",
                     std::string_view signature = "TDS");

// The tenth line of an info member: "CRC32 ", the CRC-32 of the joined pieces in
// eight hexadecimal digits, and CR LF.
std::string ChecksumLine(std::string_view joined);

tailpack::Member MakeMember(std::string_view name, std::string_view content);

// A backdrop of 2000 cells of one character in one attribute.
tailpack::Member Backdrop(uint8_t character = 0xB0, uint8_t attribute = 0x1E);

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_INSTALLER_MEMBERS_H_
