/*
 * Holds the hook that StartService asks; null injects no faults.
 */
#include "platform/host/faults.h"

namespace host {

FaultHook fault_hook = nullptr;

void SetFaultHook(FaultHook hook) { fault_hook = hook; }

}  // namespace host
