// The fault plan of the fault injection tests: the host platform's fault hook
// traces every service call of a run and fails the calls planned; the calls of a
// fault-free installation are named after their place in the run.
#ifndef TAILPACK_TESTS_SUPPORT_FAULT_PLAN_H_
#define TAILPACK_TESTS_SUPPORT_FAULT_PLAN_H_

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace test_platform {

struct TracedCall {
  host::Service service;
  std::string path;
  uint16_t count;
};

struct PlannedFault {
  host::Service service;
  int number;  // counted among the service's calls from 1
  host::Fault fault;
};

struct FaultPlan {
  std::vector<PlannedFault> faults;
  std::map<host::Service, int> calls;
  std::vector<TracedCall> trace;
};

// The plan that PlannedFaults follows.
extern FaultPlan fault_plan;

// The fault hook: traces the call into the plan and answers its planned fault.
host::Fault PlannedFaults(const host::ServiceCall& call);

const char* ServiceName(host::Service service);
const char* FaultName(host::Fault fault);

// Names each call of a fault-free run after its place in the installation, from
// the calls around it: the installer file's reads by their size and order, the
// paths of the others.
std::vector<std::string> NameSites(const std::vector<TracedCall>& trace);

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_FAULT_PLAN_H_
