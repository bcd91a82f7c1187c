#include "install/run_state.h"

#include "install/copy_buffer.h"

InstallRun g_run;

void ZeroTerminate(Text text, char (&buffer)[128]) {
  CopyToZeroTerminated(TextPart(text, 0, 127), buffer, sizeof buffer);
}

bool PathExists(Text path, uint8_t mask) {
  char buffer[80];
  CopyToZeroTerminated(TextPart(path, 0, 79), buffer, sizeof buffer);
  return FindFirstEntry(buffer, mask);
}

bool EraseFile(Text path) {
  char buffer[128];
  ZeroTerminate(path, buffer);
  return FileDelete(buffer);
}

// The copy buffer is idle while a child runs: it goes back to the system, so
// that the child has that memory too, and is taken back when the child ends.
void RunChildProgram(const char* path, const char* tail, uint8_t tail_length) {
  ReleaseCopyBuffer();
  RunProgram(path, tail, tail_length);
  HoldCopyBuffer();
}
