/*
 * Leads the user from a drive letter through a free-space check and a directory to the
 * installation, writing each answer into g_state. A "!" left in the drive or the directory marks a
 * dialog that ended without installing, by escape or by a refusal. Refusals show their own screen
 * first, and InstallProduct runs only after every check has passed.
 */
#include "install/destination.h"

#include "console/console.h"
#include "install/error_report.h"
#include "console/field_editor.h"
#include "install/install_run.h"
#include "install/state.h"
#include "install/target_drive.h"

namespace {

// Figures are shown in K of 1000 bytes, truncated toward zero.
void WriteKilobytes(int32_t bytes) { WriteNumber(bytes / 1000); }

void ShowSpaceScreen(const ProductEntry& product, int32_t free_bytes) {
  DrawBackdrop();
  SetTextColour(kLightRed);
  // Letters up to B count as floppy drives, so any byte below 'A' also gets the floppy message.
  if (g_state.drive.chars[0] <= 'B') {
    WriteLine(" You don't have enough floppy disk space to install this.");
    WriteLine(" Try installing it on your hard disk instead.");
  } else {
    WriteLine(" You don't have enough free hard disk space to install this.");
    WriteLine(" Please free up some more space and try again.");
  }
  SetTextColour(kYellow);
  WriteLineEnd();
  WriteText(" Drive ");
  WriteText(TextOf(g_state.drive));
  WriteText(": has ");
  WriteKilobytes(free_bytes);
  WriteLine("K of free space.");
  WriteText(" ");
  WriteText(TextOf(product.title));
  WriteText(" requires ");
  WriteKilobytes(product.required_bytes);
  WriteLine("K.");
  WriteLineEnd();
  SetTextColour(kWhite);
  WriteText(" Press any key to continue...");
  GetKey();
}

bool EnoughSpace(const ProductEntry& product) {
  // A product with no title or no stated size always counts as fitting.
  if (product.title.length == 0 || product.required_bytes == 0) return true;
  // The drive number counts A as 1: 'C' (67) minus 64 gives 3.
  int32_t free_bytes = DiskFreeBytes(static_cast<uint8_t>(g_state.drive.chars[0] - 64));
  if (free_bytes >= product.required_bytes) return true;
  ShowSpaceScreen(product, free_bytes);
  return false;
}

BoundedString<20> OfferedDirectory(const ProductEntry& product) {
  BoundedString<20> offered;
  if (product.title.length > 0) {
    Assign(offered, product.default_directory.length > 0 ? TextOf(product.default_directory)
                                                          : TextOf(product.base_name));
  } else {
    Text base = TextOf(product.base_name);
    // An untitled product offers its base name with the last four characters cut: a name of 8
    // characters keeps its first 4, and one of 4 or fewer offers nothing.
    Assign(offered, TextPart(base, 0, base.length > 4 ? base.length - 4 : 0));
  }
  // A leading '$' is dropped from the offer, so "$GAMES" offers "GAMES".
  if (offered.length > 0 && offered.chars[0] == '$')
    Assign(offered, TextPart(TextOf(offered), 1, offered.length - 1));
  return offered;
}

bool IsFloppy(char drive) { return drive == 'A' || drive == 'B'; }

}  // namespace

void AskDestination() {
  const ProductEntry& product = Product(g_state.choice);
  DrawBackdrop();
  CursorTo(8, 23);
  WriteText("Press ESC to abort installation.");

  SetTextColour(kYellow);
  SetBackgroundColour(kBlack);
  CursorTo(8, 15);
  WriteText("      Drive to install to: ");
  FieldText drive = EditField(40, 15, 1, TextOf("C"), TextOf(""), TextOf(":"));
  // An empty field becomes "!" as escape does, so the check below leaves without installing.
  Assign(g_state.drive, drive.length > 0 ? TextPart(TextOf(drive), 0, 1) : TextOf("!"));
  if (g_state.drive.chars[0] == '!') return;
  // Refused before the space check touches the drive: the disk swaps for
  // another letter of the installation drive would start there.
  if (SharesInstallationDrive(g_state.drive.chars[0])) {
    ReportInstallationDisk();
    return;
  }
  if (!EnoughSpace(product)) {
    Assign(g_state.drive, "!");
    return;
  }

  SetTextColour(kYellow);
  SetBackgroundColour(kBlack);
  CursorTo(8, 17);
  WriteText("  Directory to install to: ");
  BoundedString<20> offered = OfferedDirectory(product);
  FieldText directory = EditField(40, 17, 20, TextOf(offered), TextOf("\\"), TextOf(""));
  Assign(g_state.target_directory, TextOf(directory));
  if (TextEqual(TextOf(g_state.target_directory), TextOf("!"))) return;

  char drive_letter = g_state.drive.chars[0];
  // A floppy target is refused when its letter matches the source directory's first character,
  // e.g. installing to A: from A:\.
  if (IsFloppy(drive_letter) && g_state.source_directory.length > 0 &&
      drive_letter == g_state.source_directory.chars[0]) {
    ReportInstallationDisk();
    return;
  }
  // A hard disk target needs a directory; a floppy may keep an empty one.
  if (g_state.target_directory.length == 0 && !IsFloppy(drive_letter)) {
    ShowError(TextOf("To install this onto your hard disk, you need to specify a"),
              TextOf("directory.  You can't install it in the root directory."));
    return;
  }
  InstallProduct();
}
