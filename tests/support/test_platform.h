// The test platform: the host platform with scripted keys, a recorded
// speaker and a trapped program exit, so that whole installer runs are tested
// in-process. Link it instead of platform_terminal.
#ifndef TAILPACK_TESTS_SUPPORT_TEST_PLATFORM_H_
#define TAILPACK_TESTS_SUPPORT_TEST_PLATFORM_H_

#include <stdint.h>

#include <cstddef>
#include <ostream>
#include <string_view>
#include <vector>

#include "support/keys.h"

namespace test_platform {

// Thrown by ExitProgram in place of ending the process.
struct ProgramExit {
  int code;
};

// Everything back to the start: the host platform (drives, current drive and
// directories, open files, blocks, screen, cursor, command tail, own path),
// the key script, the break flag and the speaker log.
void ResetPlatform();

void SetCommandTail(std::string_view tail);
void SetOwnPath(std::string_view dos_path);

// Runs the installer's entry point to its end and gives its exit code.
int RunProgramMain();

// ---- Keys ---------------------------------------------------------------------

// Appends keys to the script. ReadKeyByte takes them in order; once the script
// is used up it reports a break, so that a test that waits for more keys than
// it gave ends instead of hanging.
void ScriptKeys(const Keys& keys);
size_t KeysLeft();
// Sets or clears the break flag that BreakRequested reports; while it is set,
// ReadKeyByte reports a break too.
void SetBreak(bool requested);

// ---- Speaker ------------------------------------------------------------------

struct SpeakerEvent {
  enum class Kind { kToneStart, kToneStop, kWait };
  Kind kind;
  uint16_t value;  // hertz or milliseconds; 0 for a stop
  bool operator==(const SpeakerEvent&) const = default;
};
SpeakerEvent ToneStartEvent(uint16_t hertz);
SpeakerEvent ToneStopEvent();
SpeakerEvent WaitEvent(uint16_t milliseconds);
void PrintTo(const SpeakerEvent& event, std::ostream* out);

// ToneStart, ToneStop and WaitMilliseconds in the order of the calls; nothing
// waits.
const std::vector<SpeakerEvent>& SpeakerLog();
void ClearSpeakerLog();

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_TEST_PLATFORM_H_
