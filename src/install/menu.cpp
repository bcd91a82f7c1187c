/*
 * Draws the catalogue as a numbered list and loops on key presses, moving an arrow beside the
 * entry in g_state.choice until Enter or Space confirms it. Digits jump to an entry and extended
 * keys step it. Escape moves to the last entry and confirms it only when the arrow is already
 * there.
 */
#include "install/menu.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "install/state.h"

namespace {

const char kOwnershipNotice[] = "Tailpack installer, made and owned by the Tailpack team.";

// Entry i goes on row 14 + i. An entry without a title, such as "EXIT", shows its base name
// instead.
void DrawList() {
  for (int16_t i = 1; i <= g_state.product_count; ++i) {
    CursorTo(8, static_cast<uint8_t>(14 + i));
    WriteNumber(i);
    WriteText(".  ");
    const ProductEntry& entry = Product(i);
    WriteText(entry.title.length > 0 ? TextOf(entry.title) : TextOf(entry.base_name));
  }
}

[[noreturn]] void ShowOwnershipAndExit() {
  ClearScreen();
  CursorTo(15, 12);
  WriteText(kOwnershipNotice);
  WriteLineEnd();
  ExitProgram(0);
}

void MoveByScanCode(uint8_t scan_code) {
  switch (scan_code) {
    case kUp:
    case kLeft:
    case kPageUp:
      if (g_state.choice > 1) --g_state.choice;
      break;
    case kDown:
    case kRight:
    case kPageDown:
      if (g_state.choice < g_state.product_count) ++g_state.choice;
      break;
  }
}

}  // namespace

void SelectProduct() {
  DrawBackdrop();
  DrawList();
  bool done = false;
  while (!done) {
    SetTextColour(kWhite);
    CursorTo(6, static_cast<uint8_t>(14 + g_state.choice));
    WriteText("->");
    SetTextColour(kYellow);
    CursorTo(6, static_cast<uint8_t>(g_state.product_count + 16));
    WriteText("Which program do you want to install? ");

    SetTextColour(kWhite);
    g_state.last_key = GetKey();
    Beep(kKeyBeep);
    CursorTo(6, static_cast<uint8_t>(14 + g_state.choice));
    WriteText("  ");

    uint8_t key = g_state.last_key;
    if (key >= '1' && key <= '0' + g_state.product_count) {
      g_state.choice = static_cast<int16_t>(key - '0');
    } else if (key == kEscape) {
      // A first Escape moves the arrow to the exit entry; a second Escape, with the arrow already
      // there, confirms it.
      done = g_state.choice == g_state.product_count;
      g_state.choice = g_state.product_count;
    } else if (key == kEnter || key == kSpace) {
      done = true;
    } else if (key == kTilde) {
      ShowOwnershipAndExit();
    } else if (key == 0) {
      g_state.last_key = GetKey();
      MoveByScanCode(g_state.last_key);
    }
  }
}
