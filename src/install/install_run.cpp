#include "install/install_run.h"

#include "console/console.h"
#include "install/copy_buffer.h"
#include "install/error_report.h"
#include "install/outcome_screens.h"
#include "install/piece_join.h"
#include "install/run_errors.h"
#include "install/run_state.h"
#include "install/state.h"
#include "install/target_drive.h"

namespace {

// The longest target directory whose paths fit without being cut: the output
// path holds 40 characters, drive, ":\", the directory and "\sfx.exe".
constexpr uint16_t kMaxTargetDirectory = 40 - 3 - 8;

// In test mode nobody can answer MS-DOS's request to swap disks, so a drive
// that would need one is refused before anything touches it: the installation
// drive under another letter like the installation disk itself, any other such
// drive like a directory that cannot be made.
bool TargetDriveAnswers() {
  if (!g_state.test_mode) return true;
  char letter = g_state.drive.chars[0];
  if (SharesInstallationDrive(letter)) {
    ReportInstallationDisk();
    return false;
  }
  if (!DriveAsksForDisk(letter)) return true;
  ReportDirectoryError(TextOf(g_run.target_path));
  return false;
}

bool CreateTargetDirectory() {
  Text directory = TextOf(g_state.target_directory);
  BoundedString<255> level;
  Clear(level);
  for (uint16_t i = 0; i <= directory.length; ++i) {
    if (i == directory.length || directory.chars[i] == '\\') {
      BoundedString<255> level_path;
      Assign(level_path, TextOf(g_state.drive));
      Append(level_path, ":\\");
      Append(level_path, TextOf(level));
      if (!PathExists(TextOf(level_path), kAttributeDirectory)) {
        WriteText(" Creating directory ");
        WriteText(TextOf(level_path));
        WriteLine("...");
        char path[128];
        ZeroTerminate(TextOf(level_path), path);
        if (!MakeDirectory(path)) {
          ReportDirectoryError(TextOf(level_path));
          return false;
        }
      }
    }
    if (i < directory.length) AppendChar(level, directory.chars[i]);
  }
  return true;
}

// True when the target's drive, and its directory unless it is the root, are
// now current.
bool ChangeToTarget() {
  uint8_t drive = DriveOfLetter(g_run.target_path.chars[0]);
  SelectDrive(drive);
  if (CurrentDrive() != drive) return false;
  if (g_run.target_path.length > 2) {
    char path[128];
    ZeroTerminate(TextOf(g_run.target_path), path);
    return SetCurrentDirectory(path);
  }
  return true;
}

// A child of an earlier run that stayed resident can hold the copy buffer's
// memory: the run then stops before it creates anything.
bool TakeCopyBuffer() {
  if (HoldCopyBuffer()) return true;
  DrawBackdrop();
  ShowError(TextOf("Not enough memory to install these files: a program that ran"),
            TextOf("stayed in memory.  Restart the computer and try again."));
  return false;
}

uint16_t RunExtractor() {
  SetBackgroundColour(kBlack);
  ClearScreen();
  SetTextColour(kYellow);
  WriteLine("Decompressing files...");
  // "sfx.exe" is found by its bare name in the current directory: anywhere but
  // the target that could be another program, writing outside the target. The
  // change happens under the installer's own handlers, so that a disk error
  // there is the installer's to report.
  if (!ChangeToTarget()) return kChildNotRun;
  ExchangeInterruptVectors();
  RunChildProgram("sfx.exe", "-o", 2);
  ExchangeInterruptVectors();
  return ChildReturnCode();
}

// Refuses a directory whose paths would have to be cut: a cut path can name
// another directory or file, which the run would then overwrite or delete.
bool TargetFits() {
  if (g_state.target_directory.length <= kMaxTargetDirectory) return true;
  DrawBackdrop();
  ErrorLine line1 = ErrorLineOf("Error: the directory name ", TextOf(g_state.target_directory), " is too long.");
  ErrorLine line2;
  Assign(line2, "Choose a directory of at most ");
  AppendNumber(line2, kMaxTargetDirectory);
  Append(line2, " characters.");
  ShowError(TextOf(line1), TextOf(line2));
  return false;
}

}  // namespace

void InstallProduct() {
  const ProductEntry& product = Product(g_state.choice);
  Assign(g_run.title, TextOf(product.title));
  g_run.output_open = false;
  bool create = false;

  if (LastChar(g_state.target_directory) == '\\') --g_state.target_directory.length;
  if (!TakeCopyBuffer() || !TargetFits()) {
    ShowAbortScreen();
    return;
  }
  if (!FindPieces()) ReportDamagedInstaller();

  Assign(g_run.target_path, TextOf(g_state.drive));
  if (g_state.target_directory.length == 0) {
    Append(g_run.target_path, ":");
  } else {
    Append(g_run.target_path, ":\\");
    Append(g_run.target_path, TextOf(g_state.target_directory));
  }
  if (!TargetDriveAnswers()) {
    ShowAbortScreen();
    return;
  }
  if (g_state.target_directory.length > 0) {
    if (!PathExists(TextOf(g_run.target_path), kAttributeDirectory)) {
      SetTextColour(kYellow);
      SetBackgroundColour(kBlack);
      CursorTo(8, 19);
      WriteText("This directory does not exist.  Create it? ");
      create = AskYesNo(true);
      if (!create) {
        ShowAbortScreen();
        return;
      }
    }
  }

  DrawBackdrop();
  if (create && !CreateTargetDirectory()) {
    ShowAbortScreen();
    return;
  }
  if (g_state.target_directory.length > 0) AppendChar(g_state.target_directory, '\\');

  Assign(g_run.output_path, TextOf(g_run.target_path));
  Append(g_run.output_path, "\\sfx.exe");
  if (!CreateOutputFile()) {
    ShowAbortScreen();
    return;
  }
  if (!JoinPieces()) {
    ShowAbortScreen();
    return;
  }
  g_run.output_open = false;
  if (!FileClose(g_run.output_file)) {
    DiscardOutputFile();
    ReportWriteError();
    ShowAbortScreen();
    return;
  }

  uint16_t return_code = RunExtractor();
  // Test mode keeps the extractor of a run that succeeded. A failed one goes
  // before its error is reported, since in test mode the report ends the program.
  if (return_code != 0 || !g_state.test_mode) DiscardOutputFile();
  if (return_code != 0) {
    DrawBackdrop();
    ReportInstallError();
    ShowAbortScreen();
    return;
  }
  ShowSuccessScreen(product);
  OfferHelpProgram();
}
