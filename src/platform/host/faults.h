// The services' side of fault injection, and the start of every service: the
// display may catch up first, then one test of a pointer while no hook is set.
#ifndef TAILPACK_PLATFORM_HOST_FAULTS_H_
#define TAILPACK_PLATFORM_HOST_FAULTS_H_

#include "platform/host/host.h"

namespace host {

extern FaultHook fault_hook;

// Called first by every file, directory, drive and process service: the core
// works on here without waiting for a key, so the front end may show what it
// has written meanwhile. Then the tests' hook decides the call's fault.
inline Fault StartService(Service service, const char* path = nullptr, int file = -1,
                          uint16_t count = 0) {
  RefreshDisplay();
  if (fault_hook == nullptr) [[likely]] return Fault::kNone;
  return fault_hook(ServiceCall{service, path, file, count});
}

}  // namespace host

#endif  // TAILPACK_PLATFORM_HOST_FAULTS_H_
