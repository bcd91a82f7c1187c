// The command line, the own path, the end of the program.
#include "platform/dos/dos_calls.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/dos/program_segment_prefix.h"
#include "platform/platform.h"

uint16_t GetCommandTail(char* buffer, uint16_t capacity) {
  const uint8_t* tail = program_segment_prefix + kCommandTailOffset;
  uint16_t length = tail[0] < 127 ? tail[0] : 127;
  if (length > capacity) length = capacity;
  for (uint16_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(tail[1 + i]);
  return length;
}

// The environment block holds NAME=value strings up to an empty one; from
// DOS 3.0 on a word count and the program's full path follow.
uint16_t GetOwnPath(char* buffer, uint16_t capacity) {
  uint32_t at = LinearAddress(EnvironmentSegment(), 0);
  while (PeekFarByte(at) != 0) {
    while (PeekFarByte(at) != 0) ++at;
    ++at;
  }
  at += 3;  // the empty string's zero and the word count
  uint16_t length = 0;
  for (uint8_t c; (c = PeekFarByte(at + length)) != 0 && length < capacity; ++length)
    buffer[length] = static_cast<char>(c);
  return length;
}

void ExitProgram(uint8_t code) {
  RestoreInterruptVectors();
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | code)));
  __builtin_unreachable();
}
