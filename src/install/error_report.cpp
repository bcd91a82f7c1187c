#include "install/error_report.h"

#include "console/console.h"
#include "install/state.h"
#include "library/member_library.h"

namespace {

void WriteLogLine(FileHandle log, Text line) {
  BoundedString<257> bytes;
  Assign(bytes, line);
  Append(bytes, "\r\n");
  uint16_t done;
  FileWrite(log, bytes.chars, bytes.length, &done);
}

// The log goes to the source directory text followed directly by "error.log";
// a failure to write it changes nothing of the outcome.
void WriteErrorLog(Text line1, Text line2) {
  BoundedString<89> name;
  Assign(name, TextOf(g_state.source_directory));
  Append(name, "error.log");
  char path[90];
  CopyToZeroTerminated(TextOf(name), path, sizeof path);
  FileHandle log;
  if (!FileCreate(path, &log)) return;

  ErrorLine line;
  Assign(line, "Error installing pkg: choice:");
  AppendNumber(line, g_state.choice);
  WriteLogLine(log, TextOf(line));
  Assign(line, "   ");
  Append(line, line1);
  WriteLogLine(log, TextOf(line));
  Assign(line, "   ");
  Append(line, line2);
  WriteLogLine(log, TextOf(line));
  FileClose(log);
}

// The two lines, then in test mode the error log and the end of the program.
void ShowErrorLines(Text line1, Text line2) {
  line1 = TextPart(line1, 0, 255);
  line2 = TextPart(line2, 0, 255);
  SetTextColour(kLightRed);
  SetBackgroundColour(kBlack);
  CursorTo(10, 19);
  WriteText(line1);
  WriteLineEnd();
  CursorTo(10, 20);
  WriteText(line2);
  WriteLineEnd();
  SetTextColour(kWhite);

  if (g_state.test_mode) {
    WriteErrorLog(line1, line2);
    ExitProgram(1);
  }
}

}  // namespace

void ShowError(Text line1, Text line2) {
  ShowErrorLines(line1, line2);
  CursorTo(8, 23);
  WriteText("      Press any key to continue...");
  GetKey();
}

void ShowFatalError(Text line1, Text line2) {
  ShowErrorLines(line1, line2);
  CloseLibrary();
  for (uint8_t row = 23; row <= 25; ++row) {
    CursorTo(1, row);
    ClearToEndOfLine();
  }
  CursorTo(1, 23);
  ExitProgram(1);
}

ErrorLine ErrorLineOf(const char* before, Text name, const char* after) {
  ErrorLine line;
  Assign(line, before);
  Append(line, name);
  Append(line, after);
  return line;
}
