// The outcomes of an installation under a fault, for the fault injection tests,
// and their names in the summaries they print.
#ifndef TAILPACK_TESTS_SUPPORT_FAULT_OUTCOMES_H_
#define TAILPACK_TESTS_SUPPORT_FAULT_OUTCOMES_H_

namespace test_platform {

enum class Outcome {
  kSuccess,
  kSuccessExtractorKept,  // the deletion after the run is not examined
  kSuccessWithoutHelp,    // the help program not found or not started: not examined
  kDamagedInstaller,
  kCrucialFilesMissing,
  kStartUpReadAnyway,     // the info member read on with lines out of step
  kCannotCreateGames,
  kCannotCreateSpace,
  kCannotWrite,           // "sfx.exe" not created: nothing of it left
  kCannotClose,           // "sfx.exe" written whole, the close failed: deleted
  kCopyFailed,            // the part of "sfx.exe" written is deleted
  kNoMemoryAtStart,       // the installer ends before it has opened anything
  kExtractorFailed,       // the extractor did not run or failed
};

const char* OutcomeName(Outcome outcome);

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_FAULT_OUTCOMES_H_
