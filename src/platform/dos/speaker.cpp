// The PC speaker, driven by channel 2 of the programmable interval timer.
#include "platform/platform.h"

namespace {

constexpr uint32_t kTimerHertz = 1193182;
constexpr uint16_t kTimerControlPort = 0x43;
constexpr uint16_t kTimerChannel2Port = 0x42;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kSpeakerGateAndData = 0x03;

void WritePort(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "d"(port));
}

uint8_t ReadPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "d"(port));
  return value;
}

}  // namespace

void ToneStart(uint16_t hertz) {
  // The divisor is 16 bits: anything below 19 Hz plays the lowest tone.
  uint32_t divisor = hertz < 19 ? 0xFFFF : kTimerHertz / hertz;
  WritePort(kTimerControlPort, 0xB6);  // channel 2, low then high byte, square wave
  WritePort(kTimerChannel2Port, static_cast<uint8_t>(divisor));
  WritePort(kTimerChannel2Port, static_cast<uint8_t>(divisor >> 8));
  WritePort(kSpeakerPort, ReadPort(kSpeakerPort) | kSpeakerGateAndData);
}

void ToneStop() { WritePort(kSpeakerPort, ReadPort(kSpeakerPort) & ~kSpeakerGateAndData); }

void WaitMilliseconds(uint16_t milliseconds) {
  // INT 15h AH=86h waits CX:DX microseconds.
  uint32_t microseconds = static_cast<uint32_t>(milliseconds) * 1000;
  asm volatile("int $0x15"
               :
               : "a"(static_cast<uint16_t>(0x8600)),
                 "c"(static_cast<uint16_t>(microseconds >> 16)),
                 "d"(static_cast<uint16_t>(microseconds))
               : "memory", "cc");
}
