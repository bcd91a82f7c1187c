// The DOS programs' first instructions, which must run on an 8086: disassembled
// from the linked programs up to the point where the 80386 check has passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "dosbox_test.h"

namespace dos_test {
namespace {

std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  char buffer[4096];
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  return text;
}

std::string SymbolAddress(const std::string& elf, const std::string& symbol) {
  std::istringstream symbols(Output("nm '" + elf + "'"));
  std::string address, kind, name;
  while (symbols >> address >> kind >> name)
    if (name == symbol) return "0x" + address;
  return "";
}

// First bytes of instructions that the 8086 does not have: the two-byte opcodes
// of the 80286 and later; PUSHA, POPA, BOUND, ARPL, the FS, GS, operand and address
// size prefixes, PUSH and IMUL with immediates, INS and OUTS; shifts by an
// immediate count; ENTER and LEAVE.
bool LaterThan8086(int opcode) {
  return opcode == 0x0F || (opcode >= 0x60 && opcode <= 0x6F) || opcode == 0xC0 || opcode == 0xC1 ||
         opcode == 0xC8 || opcode == 0xC9;
}

class ProcessorCheck : public testing::TestWithParam<const char*> {};

TEST_P(ProcessorCheck, RunsOnAn8086UpToTheCheck) {
  const std::string elf = DosProgram(GetParam()).string() + ".elf";
  const std::string start = SymbolAddress(elf, "start"), checked = SymbolAddress(elf, "processor_checked");
  ASSERT_NE(start, "");
  ASSERT_NE(checked, "");
  const std::string listing = Output("objdump -d -m i8086 --start-address=" + start + " --stop-address=" +
                                     checked + " '" + elf + "'");
  // "     101:\t9c                   \tpushf"
  const std::regex line(R"(^\s*[0-9a-f]+:\t([0-9a-f]{2})[^\t]*\t(.*)$)");
  std::istringstream lines(listing);
  int instructions = 0;
  bool ends_the_program = false;
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    if (!std::regex_match(text, match, line)) continue;
    ++instructions;
    EXPECT_FALSE(LaterThan8086(std::stoi(match[1], nullptr, 16))) << text;
    EXPECT_EQ(match[2].str().find("(bad)"), std::string::npos) << text;
    if (match[2].str().find("int    $0x21") != std::string::npos) ends_the_program = true;
  }
  EXPECT_GT(instructions, 10) << listing;
  EXPECT_TRUE(ends_the_program) << "an older processor gets its message and the end from DOS";
  EXPECT_NE(ReadHostFile(DosProgram(GetParam())).find("This program needs an 80386 or later processor.\r\n$"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(DosPrograms, ProcessorCheck, testing::Values("INSTALL.EXE", "SFXSTUB.EXE"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

}  // namespace
}  // namespace dos_test
