#include "install/install_run.h"

#include "console/console.h"
#include "install/copy_buffer.h"
#include "install/error_report.h"
#include "install/state.h"
#include "install/target_drive.h"
#include "library/member_library.h"

namespace {

typedef BoundedString<40> RunPath;
typedef BoundedString<16> PieceName;

// The longest target directory whose paths fit without being cut: the output
// path holds 40 characters, drive, ":\", the directory and "\sfx.exe".
constexpr uint16_t kMaxTargetDirectory = 40 - 3 - 8;

struct Run {
  BoundedString<40> title;
  RunPath target_path;
  RunPath output_path;
  FileHandle output_file;
  bool output_open;
  int16_t piece_count;  // pieces 1 to piece_count - 1 are ".X0" pieces, the last ".Z0"
};

Run run;

// The CRC-32 of the pieces joined so far, kept while the product names one.
struct JoinedChecksum {
  bool wanted;
  uint32_t value;
};

JoinedChecksum joined;

void ZeroTerminate(Text text, char (&buffer)[128]) {
  CopyToZeroTerminated(TextPart(text, 0, 127), buffer, sizeof buffer);
}

void WriteLine(Text text) {
  WriteText(text);
  WriteLineEnd();
}

void WriteLine(const char* text) { WriteLine(TextOf(text)); }

// The target directory as the screens show it: without the backslash that the
// run appends.
Text ShownDirectory() {
  Text directory = TextOf(g_state.target_directory);
  return TextPart(directory, 0, directory.length > 0 ? directory.length - 1 : 0);
}

PieceName PieceMemberName(int16_t number, bool last) {
  PieceName name;
  Assign(name, TextOf(Product(g_state.choice).base_name));
  BoundedString<4> extension;
  Assign(extension, last ? ".Z0" : ".X0");
  AppendNumber(extension, number);
  Append(name, TextOf(extension));
  return name;
}

// Finds the product's pieces before anything is written: numbered from 1
// without gaps, the last in the ".Z0" form, at most nine of them. A piece can
// then never be joined twice and a damaged product leaves no broken "sfx.exe".
bool FindPieces() {
  for (int16_t number = 1; number <= kMaxPieces; ++number) {
    if (MemberExists(TextOf(PieceMemberName(number, true)))) {
      run.piece_count = number;
      return true;
    }
    if (!MemberExists(TextOf(PieceMemberName(number, false)))) return false;
  }
  return false;
}

[[noreturn]] void ReportDamagedInstaller() {
  DrawBackdrop();
  Beep(kAlarmBeep);
  ErrorLine line1;
  Assign(line1, "Sorry, the file ");
  Append(line1, TextOf(g_state.own_path));
  Append(line1, " is damaged.  You'll need to");
  ShowFatalError(TextOf(line1), TextOf("obtain another copy."));
}

void ReportWriteError() {
  ErrorLine line1;
  Assign(line1, "Error writing to directory ");
  Append(line1, TextOf(run.target_path));
  ShowError(TextOf(line1), TextOf("Please look into this problem and try again."));
}

void ReportInstallError() {
  ShowError(TextOf("An error occured while installing these files!  Please check"),
            TextOf("the disk and try again."));
}

void ShowAbortScreen() {
  DrawBackdrop();
  WriteLineEnd();
  SetTextColour(kLightRed);
  WriteText(" Installation aborted.  ");
  WriteText(TextOf(run.title));
  WriteLine(" has not been");
  WriteLine(" successfully installed.");
  WriteLineEnd();
  SetTextColour(kYellow);
  WriteText(" Press any key to continue...");
  GetKey();
  Beep(kKeyBeep);
}

// Closes and removes the output file; neither failure matters any more. A
// failed join calls it before its error is reported, since in test mode the
// report ends the program: no part of an extractor is left behind.
void DiscardOutputFile() {
  if (run.output_open) FileClose(run.output_file);
  run.output_open = false;
  char path[128];
  ZeroTerminate(TextOf(run.output_path), path);
  FileDelete(path);
}

void ReportDirectoryError(Text level_path) {
  ErrorLine line1;
  Assign(line1, "Error: Cannot create directory ");
  Append(line1, level_path);
  Append(line1, ".");
  ErrorLine line2;
  Assign(line2, "Check drive ");
  Append(line2, TextOf(g_state.drive));
  Append(line2, ": and try again.");
  ShowError(TextOf(line1), TextOf(line2));
}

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
  ReportDirectoryError(TextOf(run.target_path));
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
      if (!PathExists(TextOf(level_path), kMaskDirectories)) {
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

bool CreateOutputFile() {
  // A file left in the way that cannot be erased fails the creation too.
  bool erased = true;
  if (PathExists(TextOf(run.output_path), kMaskEverything)) erased = EraseFile(TextOf(run.output_path));
  char path[128];
  ZeroTerminate(TextOf(run.output_path), path);
  bool created = FileCreate(path, &run.output_file);
  bool ok = created && erased;
  if (created && !ok) FileClose(run.output_file);
  run.output_open = ok;
  if (!ok) ReportWriteError();
  return ok;
}

bool JoinPieces() {
  joined.wanted = Product(g_state.choice).has_checksum;
  joined.value = 0;
  for (int16_t number = 1; number <= run.piece_count; ++number) {
    if (!CopyMemberToFile(run.output_file, TextOf(PieceMemberName(number, number == run.piece_count))))
      return false;
  }
  return true;
}

// A damaged extractor could hang the machine: it is removed, never run.
[[noreturn]] void DiscardDamagedExtractor() {
  DiscardOutputFile();
  ReportDamagedInstaller();
}

// True when the target's drive, and its directory unless it is the root, are
// now current.
bool ChangeToTarget() {
  char letter = run.target_path.chars[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  uint8_t drive = static_cast<uint8_t>(letter - 'A');
  SelectDrive(drive);
  if (CurrentDrive() != drive) return false;
  if (run.target_path.length > 2) {
    char path[128];
    ZeroTerminate(TextOf(run.target_path), path);
    return SetCurrentDirectory(path);
  }
  return true;
}

// The copy buffer is idle while a child runs: it goes back to the system, so
// that the child has that memory too, and is taken back when the child ends.
void RunChildProgram(const char* path, const char* tail, uint8_t tail_length) {
  ReleaseCopyBuffer();
  RunProgram(path, tail, tail_length);
  HoldCopyBuffer();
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

void ShowSuccessScreen(const ProductEntry& product) {
  DrawBackdrop();
  SetTextColour(kYellow);
  if (product.run_command.length > 0) {
    WriteText(" ");
    WriteText(TextOf(run.title));
    WriteLine(" is now installed.  To run it,  exit to DOS");
    WriteLine(" and type the following commands:");
    WriteLineEnd();
    SetTextColour(kWhite);
    WriteText(" ");
    WriteText(TextOf(g_state.drive));
    WriteLine(":");
    WriteText(" CD \\");
    WriteLine(ShownDirectory());
    WriteText(" ");
    WriteLine(TextOf(product.run_command));
    WriteLineEnd();
  } else {
    WriteText(" ");
    WriteText(TextOf(run.title));
    WriteText(" is now installed on drive ");
    WriteText(TextOf(g_state.drive));
    WriteLine(":, in");
    WriteText(" directory \\");
    WriteText(ShownDirectory());
    WriteLine(".");
    WriteLineEnd();
  }
}

void OfferHelpProgram() {
  BoundedString<255> help;
  Assign(help, TextOf(run.target_path));
  Append(help, "\\HELPME.EXE");
  SetTextColour(kYellow);
  if (PathExists(TextOf(help), kMaskEverything)) {
    WriteText(" Do you want to read the instructions for ");
    WriteText(TextOf(run.title));
    WriteText("? ");
    if (AskYesNo(false)) {
      char path[128];
      ZeroTerminate(TextOf(help), path);
      RunChildProgram(path, "", 0);
    }
    return;
  }
  WriteText(" Press any key to continue...");
  GetKey();
}

// Refuses a directory whose paths would have to be cut: a cut path can name
// another directory or file, which the run would then overwrite or delete.
bool TargetFits() {
  if (g_state.target_directory.length <= kMaxTargetDirectory) return true;
  DrawBackdrop();
  ErrorLine line1;
  Assign(line1, "Error: the directory name ");
  Append(line1, TextOf(g_state.target_directory));
  Append(line1, " is too long.");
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
  Assign(run.title, TextOf(product.title));
  run.output_open = false;
  bool create = false;

  if (LastChar(g_state.target_directory) == '\\') --g_state.target_directory.length;
  if (!TakeCopyBuffer() || !TargetFits()) {
    ShowAbortScreen();
    return;
  }
  if (!FindPieces()) ReportDamagedInstaller();

  Assign(run.target_path, TextOf(g_state.drive));
  if (g_state.target_directory.length == 0) {
    Append(run.target_path, ":");
  } else {
    Append(run.target_path, ":\\");
    Append(run.target_path, TextOf(g_state.target_directory));
  }
  if (!TargetDriveAnswers()) {
    ShowAbortScreen();
    return;
  }
  if (g_state.target_directory.length > 0) {
    if (!PathExists(TextOf(run.target_path), kMaskDirectories)) {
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

  Assign(run.output_path, TextOf(run.target_path));
  Append(run.output_path, "\\sfx.exe");
  if (!CreateOutputFile()) {
    ShowAbortScreen();
    return;
  }
  if (!JoinPieces()) {
    ShowAbortScreen();
    return;
  }
  if (joined.wanted && joined.value != product.checksum) DiscardDamagedExtractor();
  run.output_open = false;
  if (!FileClose(run.output_file)) {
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

bool CopyMemberToFile(FileHandle file, Text member_name) {
  DrawBackdrop();
  SetTextColour(kWhite);
  WriteText("Installing files...");
  int32_t remaining = MemberSize(member_name);
  bool opened = OpenMember(member_name);
  bool ok = remaining >= 0 && opened;
  while (ok) {
    uint16_t count = remaining > kCopyBufferSize ? kCopyBufferSize : static_cast<uint16_t>(remaining);
    uint16_t done = 0;
    ok = ReadMemberBlock(g_state.copy_buffer, count, &done) && done == count;
    if (ok && joined.wanted) joined.value = UpdateCrc32(joined.value, g_state.copy_buffer, count);
    // A write of no bytes would cut the file on MS-DOS: an empty block is skipped.
    if (ok && count > 0)
      ok = FileWriteBlock(file, g_state.copy_buffer, count, &done) && done == count;
    // Ctrl-Break stops a long join at once: the part written is removed below,
    // and the program ends at the next text output.
    if (BreakRequested()) ok = false;
    if (ok) remaining -= count;
    if (remaining == 0) break;
  }
  if (!ok) {
    DiscardOutputFile();
    DrawBackdrop();
    ReportInstallError();
    return false;
  }
  return true;
}

bool PathExists(Text path, uint8_t mask) {
  char buffer[80];
  CopyToZeroTerminated(TextPart(path, 0, 79), buffer, sizeof buffer);
  return FindFirstEntry(buffer, mask);
}

bool EraseFile(Text path) {
  char buffer[128];
  ZeroTerminate(path, buffer);
  return FileDelete(buffer);
}
