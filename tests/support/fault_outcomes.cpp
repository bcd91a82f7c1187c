/*
 * Gives each fault injection outcome the short name the test summaries print, worded as the
 * message or result that a run with that outcome shows.
 */
#include "support/fault_outcomes.h"

namespace test_platform {

const char* OutcomeName(Outcome outcome) {
  // Each enumerator returns from its own case; the trailing "?" is reached only for a value
  // outside the enumeration, such as one cast from an integer.
  switch (outcome) {
    case Outcome::kSuccess: return "installed";
    case Outcome::kSuccessExtractorKept: return "installed, sfx.exe not deleted (unexamined)";
    case Outcome::kSuccessWithoutHelp: return "installed, help program not run (unexamined)";
    // The message's opening and closing words are kept and the middle is cut to "...", so a
    // summary line stays short.
    case Outcome::kDamagedInstaller: return "\"Sorry,  ... been damaged\", fatal";
    case Outcome::kCrucialFilesMissing: return "\"Crucial files are missing\", fatal";
    // This outcome is named by both results it can end in, because the info member is read on with
    // its lines out of step.
    case Outcome::kStartUpReadAnyway: return "installed, or \"Crucial files are missing\"";
    case Outcome::kCannotCreateGames: return "\"Cannot create directory D:\\GAMES.\"";
    case Outcome::kCannotCreateSpace: return "\"Cannot create directory D:\\GAMES\\SPACE.\"";
    case Outcome::kCannotWrite: return "\"Error writing to directory\", no sfx.exe";
    case Outcome::kCannotClose: return "\"Error writing to directory\" after the copy";
    case Outcome::kCopyFailed: return "\"An error occured\" in the copy";
    case Outcome::kExtractorFailed: return "\"An error occured\" from the extractor";
    case Outcome::kNoMemoryAtStart: return "\"Not enough memory to run the installer.\"";
  }
  return "?";
}

}  // namespace test_platform
