// Running a child program and reading its return code.
#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_handlers.h"
#include "platform/dos/program_segment_prefix.h"
#include "platform/platform.h"

namespace {

// An empty file control block for both of the child's FCB slots: the child
// gets blank FCBs instead of ones parsed from the installer's own command line.
struct [[gnu::packed]] FileControlBlock {
  uint8_t drive;
  char name[11];
  uint8_t rest[4];
};
const FileControlBlock kBlankFcb = {0, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, {}};

// After a refused start, service 4Dh still answers with an earlier child's
// code, often 0, which would pass for success.
bool child_started = false;

}  // namespace

bool RunProgram(const char* path, const char* tail, uint8_t tail_length) {
  // Length byte, text, carriage return: 128 bytes at most.
  static char command_tail[128];
  if (tail_length > 126) tail_length = 126;
  command_tail[0] = static_cast<char>(tail_length);
  for (uint8_t i = 0; i < tail_length; ++i) command_tail[1 + i] = tail[i];
  command_tail[1 + tail_length] = 13;

  uint16_t segment = ProgramSegment();
  ExecParameters parameters = {EnvironmentSegment(), NearOffset(command_tail), segment,
                               NearOffset(&kBlankFcb),  segment,
                               NearOffset(&kBlankFcb),  segment};
  child_started = ExecuteProgram(path, &parameters);
  return child_started;
}

uint16_t ChildReturnCode() {
  if (!child_started) return kChildNotRun;
  DosRegisters r{0x4D00, 0, 0, 0};
  CallDos(r);
  return r.ax;
}
