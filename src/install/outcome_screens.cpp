/*
 * Draws the screens that end an installation run from the run's title and target path and from the
 * install state's drive and directory. The abort screen waits for a key. The success screen either
 * lists the DOS commands that start the product or says where it went. OfferHelpProgram then runs
 * the target's "HELPME.EXE" on request, or waits for a key.
 */
#include "install/outcome_screens.h"

#include "console/console.h"
#include "install/run_state.h"
#include "install/state.h"

namespace {

// The target directory as the screens show it: without the backslash that the
// run appends.
Text ShownDirectory() {
  // Cutting one character turns "GAMES\" into "GAMES". An empty directory, the root, stays empty
  // instead of the count going below zero.
  Text directory = TextOf(g_state.target_directory);
  return TextPart(directory, 0, directory.length > 0 ? directory.length - 1 : 0);
}

}  // namespace

void ShowAbortScreen() {
  DrawBackdrop();
  WriteLineEnd();
  SetTextColour(kLightRed);
  WriteText(" Installation aborted.  ");
  WriteText(TextOf(g_run.title));
  WriteLine(" has not been");
  WriteLine(" successfully installed.");
  WriteLineEnd();
  SetTextColour(kYellow);
  WriteText(" Press any key to continue...");
  GetKey();
  Beep(kKeyBeep);
}

void ShowSuccessScreen(const ProductEntry& product) {
  DrawBackdrop();
  SetTextColour(kYellow);
  // With a run command the user gets three lines to type: the drive change, CD into the directory,
  // and the command itself.
  if (product.run_command.length > 0) {
    WriteText(" ");
    WriteText(TextOf(g_run.title));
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
    WriteText(TextOf(g_run.title));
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
  Assign(help, TextOf(g_run.target_path));
  Append(help, "\\HELPME.EXE");
  SetTextColour(kYellow);
  // kAnyEntry finds the help program whatever its attributes.
  if (PathExists(TextOf(help), kAnyEntry)) {
    WriteText(" Do you want to read the instructions for ");
    WriteText(TextOf(g_run.title));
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
