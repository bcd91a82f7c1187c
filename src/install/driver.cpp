#include "install/driver.h"

#include "console/console.h"
#include "install/copy_buffer.h"
#include "install/error_report.h"
#include "install/command_line.h"
#include "install/destination.h"
#include "install/install_run.h"
#include "install/menu.h"
#include "install/state.h"
#include "install/load_catalogue.h"
#include "library/member_library.h"
#include "library/parse_number.h"

namespace {

void FixSourceDirectory() {
  if (g_state.test_mode) {
    Assign(g_state.source_directory, CommandArgument(5));
    return;
  }
  Assign(g_state.source_directory, TextOf(g_state.own_path));
  while (g_state.source_directory.length > 0 && LastChar(g_state.source_directory) != '\\')
    --g_state.source_directory.length;
}

void ReadTestArguments() {
  g_state.choice = static_cast<int16_t>(ParseNumber(TextPart(CommandArgument(2), 0, 255)));
  Assign(g_state.drive, CommandArgument(3));
  Assign(g_state.target_directory, CommandArgument(4));
}

// Reads a screen image member into a block. Whatever the member cannot fill
// (the file ends early, or the read fails) is blank, never stale memory; a cell
// that got its character but not its attribute counts as missing.
void ReadScreenImage(Text name, FarBlock image) {
  OpenMember(name);
  uint16_t done = 0;
  ReadMemberBlock(image, kScreenImageSize, &done);
  uint16_t whole_cells = done / 2;
  FillCells(BlockAt(image, whole_cells * 2), kScreenImageSize / 2 - whole_cells, ' ', kLightGrey);
}

[[noreturn]] void OutOfMemory() {
  WriteText("Not enough memory to run the installer.");
  WriteLineEnd();
  ExitProgram(1);
}

void LoadBackdrop() {
  if (!MemberExists(TextOf("INSTALL.BIN"))) {
    DrawBackdrop();
    ShowFatalError(TextOf("Sorry, file INSTALL.BIN has been damaged.  You will need to obtain"),
              TextOf("a replacement copy."));
  }
  g_console_settings.has_backdrop = true;
  ReadScreenImage(TextOf("INSTALL.BIN"), g_console_settings.backdrop);
}

void ShowNoticeScreen() {
  if (!MemberExists(TextOf("INSTALL.MSG"))) return;
  ReadScreenImage(TextOf("INSTALL.MSG"), ScreenMemory());
  CursorTo(80, 25);
  g_state.last_key = ReadKey();
}

// In test mode the product number comes from outside: a number that names no
// catalogue entry is an error, never an index. The "EXIT" entry is one: its
// installation looks for the pieces of a product named EXIT.
void CheckTestChoice() {
  if (g_state.choice >= 1 && g_state.choice <= g_state.product_count) return;
  DrawBackdrop();
  ErrorLine line1;
  Assign(line1, "Error: there is no product ");
  AppendNumber(line1, g_state.choice);
  Append(line1, " to install.");
  ErrorLine line2;
  Assign(line2, "Give a product number from 1 to ");
  AppendNumber(line2, g_state.product_count - 1);
  Append(line2, ".");
  ShowError(TextOf(line1), TextOf(line2));
}

}  // namespace

void RunInstaller() {
  // The backdrop's block first: the copy buffer, given back while a child
  // runs, then lies above it and joins the free memory the child gets.
  g_console_settings.has_backdrop = false;
  if (!AllocateBlock(kScreenImageSize, &g_console_settings.backdrop)) OutOfMemory();
  g_state.has_copy_buffer = false;
  if (!HoldCopyBuffer()) OutOfMemory();
  g_state.choice = 1;
  g_state.product_count = 0;
  g_state.last_key = 0;
  Clear(g_state.drive);
  Clear(g_state.target_directory);
  g_state.own_path.length = GetOwnPath(g_state.own_path.chars, sizeof g_state.own_path.chars);

  g_state.test_mode = TextEqual(CommandArgument(1), TextOf("/T"));
  g_console_settings.test_mode = g_state.test_mode;
  FixSourceDirectory();

  if (!OpenLibrary(TextOf(g_state.own_path))) {
    DrawBackdrop();
    ErrorLine line1 = ErrorLineOf("Sorry,  ", TextOf(g_state.own_path), " been damaged.  You will");
    ShowFatalError(TextOf(line1), TextOf("need to obtain a replacement copy."));
  }

  if (g_state.test_mode) ReadTestArguments();
  LoadBackdrop();
  Beep(kStartBeep);
  LoadCatalogue();

  if (g_state.test_mode) {
    CheckTestChoice();
    InstallProduct();
  } else {
    ShowNoticeScreen();
    do {
      SelectProduct();
      if (g_state.choice != g_state.product_count) AskDestination();
    } while (g_state.choice != g_state.product_count);
  }

  CloseLibrary();
  ReleaseCopyBuffer();
  ClearScreen();
  WriteLineEnd();
  WriteText("Thank you.");
  WriteLineEnd();
  WriteLineEnd();
}

void ProgramMain() {
  StartTextScreen();
  StartLibraryReader();
  RunInstaller();
  ExitProgram(0);
}
