// The services' side of fault injection: one test of a pointer while no hook
// is set.
#ifndef TAILPACK_PLATFORM_HOST_FAULTS_H_
#define TAILPACK_PLATFORM_HOST_FAULTS_H_

#include "platform/host/host.h"

namespace host {

extern FaultHook fault_hook;

inline Fault InjectedFault(Service service, const char* path = nullptr, int file = -1,
                           uint16_t count = 0) {
  if (fault_hook == nullptr) [[likely]] return Fault::kNone;
  return fault_hook(ServiceCall{service, path, file, count});
}

}  // namespace host

#endif  // TAILPACK_PLATFORM_HOST_FAULTS_H_
