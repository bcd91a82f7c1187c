/*
 * Holds the fault hook and its plan. Every service call the host makes is added to the trace and
 * counted per service, and a call whose number within its service matches a planned fault gets
 * that fault back. The plan is one global object, so its counts and trace keep growing from run to
 * run until a test resets them. NameSites replays the trace of a fault-free run through a small
 * phase machine and labels each call, so a summary can say where a planned fault lands.
 */
#include "support/fault_plan.h"

namespace test_platform {

using host::Fault;
using host::Service;

FaultPlan fault_plan;

Fault PlannedFaults(const host::ServiceCall& call) {
  // A null path is traced as an empty string, so that the std::string field can be built.
  fault_plan.trace.push_back({call.service, call.path ? call.path : "", call.count});
  // Pre-increment on a map entry that starts at 0 gives a service's first call the number 1, which
  // matches PlannedFault counting from 1.
  const int number = ++fault_plan.calls[call.service];
  // The first entry that matches wins; any later entry planned for the same call is never
  // answered.
  for (const PlannedFault& fault : fault_plan.faults)
    if (fault.service == call.service && fault.number == number) return fault.fault;
  return Fault::kNone;
}

const char* ServiceName(Service service) {
  switch (service) {
    case Service::kFileOpen: return "open";
    case Service::kFileCreate: return "create";
    case Service::kFileRead: return "read";
    case Service::kFileWrite: return "write";
    case Service::kFileClose: return "close";
    case Service::kFileSeek: return "seek";
    case Service::kFileDelete: return "delete";
    case Service::kFindFirst: return "find first";
    case Service::kMakeDirectory: return "make directory";
    case Service::kSetDirectory: return "set directory";
    case Service::kSelectDrive: return "select drive";
    case Service::kDiskFree: return "free space";
    case Service::kRunProgram: return "run program";
    case Service::kAllocate: return "allocate";
    case Service::kFileRename: return "rename";
  }
  return "?";
}

// Every fault other than kShort is named "error", kNone included.
const char* FaultName(Fault fault) { return fault == Fault::kShort ? "short" : "error"; }

std::vector<std::string> NameSites(const std::vector<TracedCall>& trace) {
  std::vector<std::string> sites;
  // The phase moves forward only on seeks and on the first find-first or make-directory call, and
  // it never goes back.
  enum Phase { kLibrary, kBackdrop, kCatalogue, kInstall } phase = kLibrary;
  int library_seeks = 0;
  int pieces = 0;
  int blocks = 0;
  bool counted = false;
  bool output_created = false;
  bool extractor_ran = false;
  std::string last_run;
  for (const TracedCall& call : trace) {
    std::string site;
    switch (call.service) {
      case Service::kFileOpen: site = "open the installer"; break;
      case Service::kFileSeek:
        if (phase == kLibrary) {
          static const char* const kLibrarySeeks[] = {"seek to the end", "seek to the marker window",
                                                      "seek: where the count ends", "seek to the directory",
                                                      "seek to INSTALL.BIN"};
          // The first five seeks of the library phase are named by position; the fifth, "seek to
          // INSTALL.BIN", moves on to the backdrop phase.
          site = library_seeks < 5 ? kLibrarySeeks[library_seeks] : "seek";
          if (++library_seeks == 5) phase = kBackdrop;
        } else if (phase == kBackdrop) {
          // Exactly one seek is taken as going to the info member; it ends the backdrop phase.
          site = "seek to the info member";
          phase = kCatalogue;
        } else {
          // In the catalogue and install phases each seek starts a new piece, and that piece's
          // block count starts again from zero.
          site = "seek to piece " + std::to_string(++pieces);
          blocks = 0;
        }
        break;
      case Service::kFileRead:
        if (phase == kLibrary) {
          // Until the count is read, one-byte reads are the marker scan and the first two-byte
          // read is the entry count; every later library read, of any size, is taken as a
          // directory read.
          if (call.count == 1 && !counted) site = "read: marker scan";
          else if (call.count == 2 && !counted) site = "read: entry count", counted = true;
          else site = "read: directory";
        } else if (phase == kBackdrop) {
          site = "read: backdrop";
        } else if (phase == kCatalogue) {
          site = "read: info member lines";
        } else {
          site = "read: piece " + std::to_string(pieces) + " block " + std::to_string(++blocks);
        }
        break;
      case Service::kFileWrite:
        // A write is named after the piece and block of the latest read, and it does not advance
        // the block count.
        site = "write: piece " + std::to_string(pieces) + " block " + std::to_string(blocks);
        break;
      case Service::kFileClose:
        // Closes before any program has run are named as closing sfx.exe, and closes after one are
        // named as closing the installer.
        site = extractor_ran ? "close the installer" : "close sfx.exe";
        break;
      case Service::kFileCreate:
        site = "create " + call.path;
        output_created = true;
        break;
      case Service::kFileDelete:
        // A delete before any create is named as removing an old file; once a file has been
        // created, a delete is named as the one after the run.
        site = (output_created ? "delete after the run " : "delete the old ") + call.path;
        break;
      case Service::kRunProgram:
        site = "run " + call.path;
        extractor_ran = true;
        last_run = call.path;
        break;
      case Service::kAllocate:
        // Allocations before any run show their size; later ones name the program run most
        // recently.
        site = last_run.empty() ? "allocate at start: " + std::to_string(call.count) + " bytes"
                                : "allocate after " + last_run;
        break;
      case Service::kSelectDrive: site = "select the target drive"; break;
      default: site = std::string(ServiceName(call.service)) + " " + call.path; break;
    }
    // The phase changes after this call's name is chosen, so the call itself takes the default
    // name of service and path.
    if (call.service == Service::kFindFirst || call.service == Service::kMakeDirectory) phase = kInstall;
    sites.push_back(site);
  }
  return sites;
}

}  // namespace test_platform
