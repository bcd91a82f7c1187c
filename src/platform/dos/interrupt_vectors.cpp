#include "platform/dos/interrupt_vectors.h"

#include <stdint.h>

#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_handlers.h"
#include "platform/platform.h"

namespace {

// Division error, NMI, Ctrl-Break, Ctrl-C, the floating-point emulator's
// vectors and the coprocessor's IRQ 13: the system's while a child runs. The
// critical-error vector stays the program's until it ends, so that no error
// of the hand-over to a child (changing drive, loading the child) asks the
// user; its handler passes a running child's errors to the system's.
constexpr uint8_t kKeptVectors[] = {0x00, 0x02, 0x1B, 0x23, 0x34, 0x35, 0x36,
                                    0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
                                    0x3E, 0x3F, 0x75};
constexpr uint8_t kCriticalErrorVector = 0x24;
constexpr int kKeptCount = sizeof(kKeptVectors);

struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

// The vectors not installed at the moment: the system's while the program's
// own handlers are in place, the program's while a child runs.
FarAddress other_vectors[kKeptCount];
bool vectors_exchanged;
bool own_critical_error_handler;

FarAddress GetVector(uint8_t number) {
  FarAddress address;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %%ax\n\t"
      "popw %%es"
      : "=a"(address.segment), "=b"(address.offset)
      : "a"(static_cast<uint16_t>(0x3500 | number))
      : "memory");
  return address;
}

void SetVector(uint8_t number, FarAddress address) {
  DosRegisters r{static_cast<uint16_t>(0x2500 | number), 0, 0, address.offset};
  CallDosWithDataSegment(r, address.segment);
}

void SetOwnHandler(uint8_t number, void (*handler)()) {
  SetVector(number, FarAddress{NearOffset(reinterpret_cast<const void*>(handler)),
                               ProgramSegment()});
}

}  // namespace

extern "C" void InstallInterruptHandlers() {
  for (int i = 0; i < kKeptCount; ++i) other_vectors[i] = GetVector(kKeptVectors[i]);
  FarAddress system = GetVector(kCriticalErrorVector);
  system_critical_error_handler[0] = system.offset;
  system_critical_error_handler[1] = system.segment;
  SetOwnHandler(0x00, DivisionErrorHandler);
  SetOwnHandler(0x1B, BreakHandler);
  SetOwnHandler(0x23, BreakHandler);
  SetOwnHandler(kCriticalErrorVector, CriticalErrorHandler);
  own_critical_error_handler = true;
}

void ExchangeInterruptVectors() {
  for (int i = 0; i < kKeptCount; ++i) {
    FarAddress installed = GetVector(kKeptVectors[i]);
    SetVector(kKeptVectors[i], other_vectors[i]);
    other_vectors[i] = installed;
  }
  vectors_exchanged = !vectors_exchanged;
}

void RestoreInterruptVectors() {
  if (!vectors_exchanged) ExchangeInterruptVectors();
  if (!own_critical_error_handler) return;
  SetVector(kCriticalErrorVector,
            FarAddress{system_critical_error_handler[0], system_critical_error_handler[1]});
  own_critical_error_handler = false;
}
