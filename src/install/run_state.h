// What one installation run keeps while it goes, and the services its steps
// share: the paths and the output file, path checks, running a child program.
#ifndef TAILPACK_INSTALL_RUN_STATE_H_
#define TAILPACK_INSTALL_RUN_STATE_H_

#include <stdint.h>

#include "library/bounded_string.h"
#include "platform/platform.h"

typedef BoundedString<40> RunPath;

struct InstallRun {
  BoundedString<40> title;
  RunPath target_path;
  RunPath output_path;
  FileHandle output_file;
  bool output_open;
  int16_t piece_count;  // pieces 1 to piece_count - 1 are ".X0" pieces, the last ".Z0"
};

extern InstallRun g_run;

// The attribute mask that finds entries of every kind; kAttributeDirectory
// finds directories and plain files.
constexpr uint8_t kAnyEntry = 0x3F;

// A text as a zero-terminated path for the platform, cut to 127 characters.
void ZeroTerminate(Text text, char (&buffer)[128]);

bool PathExists(Text path, uint8_t mask);

// Deletes a file; false when the system refused.
bool EraseFile(Text path);

// Runs a child program with the copy buffer given back to the system.
void RunChildProgram(const char* path, const char* tail, uint8_t tail_length);

#endif  // TAILPACK_INSTALL_RUN_STATE_H_
