// The test platform's keyboard, speaker, exit and display hooks.
#include "support/test_platform.h"

#include <deque>

#include "install/driver.h"
#include "platform/host/host.h"
#include "platform/platform.h"

namespace test_platform {
namespace {

// Bytes queued by ScriptKeys; ReadKeyByte takes them from the front.
std::deque<uint8_t> key_script;
bool break_requested = false;
// Grows with each ToneStart, ToneStop and WaitMilliseconds call until ResetPlatform or
// ClearSpeakerLog empties it.
std::vector<SpeakerEvent> speaker_log;

}  // namespace

// The host is reset first, then this file's own state, so a test never sees keys, a break or tones
// left over from an earlier one.
void ResetPlatform() {
  host::ResetHost();
  key_script.clear();
  break_requested = false;
  speaker_log.clear();
}

void SetCommandTail(std::string_view tail) { host::SetCommandTail(tail); }
void SetOwnPath(std::string_view dos_path) { host::SetOwnPath(dos_path); }

// ExitProgram throws ProgramExit where a real exit would end the process. The exit code travels in
// the exception to this catch.
int RunProgramMain() {
  try {
    ProgramMain();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

void ScriptKeys(const Keys& keys) {
  key_script.insert(key_script.end(), keys.bytes().begin(), keys.bytes().end());
}

size_t KeysLeft() { return key_script.size(); }

void SetBreak(bool requested) { break_requested = requested; }

SpeakerEvent ToneStartEvent(uint16_t hertz) {
  return SpeakerEvent{SpeakerEvent::Kind::kToneStart, hertz};
}
SpeakerEvent ToneStopEvent() { return SpeakerEvent{SpeakerEvent::Kind::kToneStop, 0}; }
SpeakerEvent WaitEvent(uint16_t milliseconds) {
  return SpeakerEvent{SpeakerEvent::Kind::kWait, milliseconds};
}

void PrintTo(const SpeakerEvent& event, std::ostream* out) {
  switch (event.kind) {
    case SpeakerEvent::Kind::kToneStart: *out << "tone " << event.value << " Hz"; break;
    case SpeakerEvent::Kind::kToneStop: *out << "stop"; break;
    case SpeakerEvent::Kind::kWait: *out << "wait " << event.value << " ms"; break;
  }
}

const std::vector<SpeakerEvent>& SpeakerLog() { return speaker_log; }
void ClearSpeakerLog() { speaker_log.clear(); }

}  // namespace test_platform

// A false return stands for a break. It comes either from the flag or from an empty script, so a
// test that runs out of keys ends instead of waiting.
bool ReadKeyByte(uint8_t* key) {
  if (test_platform::break_requested || test_platform::key_script.empty()) return false;
  *key = test_platform::key_script.front();
  test_platform::key_script.pop_front();
  return true;
}

bool BreakRequested() { return test_platform::break_requested; }

void ToneStart(uint16_t hertz) {
  test_platform::speaker_log.push_back(test_platform::ToneStartEvent(hertz));
}

void ToneStop() { test_platform::speaker_log.push_back(test_platform::ToneStopEvent()); }

void WaitMilliseconds(uint16_t milliseconds) {
  test_platform::speaker_log.push_back(test_platform::WaitEvent(milliseconds));
}

// With a break pending, unfinished files are removed before all files are closed. The throw then
// unwinds back to RunProgramMain.
void ExitProgram(uint8_t code) {
  if (test_platform::break_requested) host::RemoveUnfinishedFiles();
  host::CloseAllFiles();
  throw test_platform::ProgramExit{code};
}

// Tests have no terminal for a child to borrow.
void host::SuspendDisplay() {}
void host::ResumeDisplay() {}
void host::RefreshDisplay() {}
