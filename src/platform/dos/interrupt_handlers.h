// The assembly side of the platform (interrupt_handlers.S).
#ifndef TAILPACK_PLATFORM_DOS_INTERRUPT_HANDLERS_H_
#define TAILPACK_PLATFORM_DOS_INTERRUPT_HANDLERS_H_

#include <stdint.h>

extern "C" {
// Set by the Ctrl-Break and Ctrl-C handlers.
extern volatile uint8_t break_requested;

// The critical-error handler that the system had at start, where the
// program's own passes the errors of other programs.
extern uint16_t system_critical_error_handler[2];

void BreakHandler();
void CriticalErrorHandler();
void DivisionErrorHandler();

// The parameter block of INT 21h 4B00h.
struct [[gnu::packed]] ExecParameters {
  uint16_t environment_segment;
  uint16_t tail_offset;
  uint16_t tail_segment;
  uint16_t first_fcb_offset;
  uint16_t first_fcb_segment;
  uint16_t second_fcb_offset;
  uint16_t second_fcb_segment;
};

// Loads and runs a program to its end; false when DOS could not start it.
bool ExecuteProgram(const char* path, ExecParameters* parameters);
}

#endif  // TAILPACK_PLATFORM_DOS_INTERRUPT_HANDLERS_H_
