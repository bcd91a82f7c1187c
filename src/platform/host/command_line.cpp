// What the program is told about itself: its command tail and its own path.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/platform.h"

namespace host {
namespace {

// The same 127-byte limit that the DOS build puts on the tail it reads from the program segment
// prefix.
constexpr size_t kTailCapacity = 127;

std::string command_tail;
std::string own_path;

// Copies at most capacity bytes, adds no terminator, and returns the count copied.
uint16_t CopyOut(const std::string& text, char* buffer, uint16_t capacity) {
  const size_t length = std::min<size_t>(text.size(), capacity);
  std::memcpy(buffer, text.data(), length);
  return static_cast<uint16_t>(length);
}

}  // namespace

// The tail is cut when it is stored, so every later read sees at most 127 bytes, as under DOS.
void SetCommandTail(std::string_view tail) {
  command_tail = tail.substr(0, kTailCapacity);
}

void SetOwnPath(std::string_view dos_path) { own_path = dos_path; }

}  // namespace host

uint16_t GetCommandTail(char* buffer, uint16_t capacity) {
  return host::CopyOut(host::command_tail, buffer, capacity);
}

uint16_t GetOwnPath(char* buffer, uint16_t capacity) {
  return host::CopyOut(host::own_path, buffer, capacity);
}
