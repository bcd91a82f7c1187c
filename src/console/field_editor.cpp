/*
 * Runs a one-line input field. Each round redraws the prefix, the text, blanks for the free cells
 * and the suffix, then takes one key. The key is first offered as a character and then matched as
 * a control key, so enter, escape, backspace and the left arrow end or shorten the text. A
 * capacity-1 field keeps only its latest letter.
 */
#include "console/field_editor.h"

#include "console/console.h"
#include "console/key_codes.h"

namespace {

void DrawField(uint8_t x, uint8_t y, int16_t capacity, const FieldText& text, Text prefix,
               Text suffix) {
  CursorTo(x, y);
  SetTextColour(kWhite);
  SetBackgroundColour(kBlue);
  WriteText(prefix);
  WriteText(TextOf(text));
  int16_t free_cells = capacity > text.length ? capacity - text.length : 0;
  for (int16_t i = 0; i < free_cells; ++i) WriteText(" ");
  WriteText(suffix);
  // With an empty suffix, as path fields have, these backspaces bring the cursor back to just
  // after the text; capacity 20 and a 3-character text give 17 blanks, then 17 backspaces.
  for (int16_t i = 0; i < free_cells; ++i) WriteText("\b");
  // The drive field's ":" suffix would leave the cursor past the field, so it returns to the
  // field's start.
  if (capacity == 1) CursorTo(x, y);
}

bool IsLetter(uint8_t key) { return key >= 'A' && key <= 'Z'; }

// What a path field accepts: letters, the digits 1 to 9 and single backslashes
// that follow a name.
bool AcceptedInPath(const FieldText& text, uint8_t key) {
  if (IsLetter(key) || (key >= '1' && key <= '9')) return true;
  return key == '\\' && text.length > 0 && LastChar(text) != '\\';
}

void RemoveLast(FieldText& text) {
  if (text.length > 0) --text.length;
}

}  // namespace

FieldText EditField(uint8_t x, uint8_t y, int16_t capacity, Text initial, Text prefix,
                    Text suffix) {
  FieldText text;
  Assign(text, initial);
  bool finished = false;
  while (!finished) {
    DrawField(x, y, capacity, text, prefix, suffix);
    uint8_t key = GetKey();

    if (capacity == 1) {
      if (IsLetter(key)) {
        Clear(text);
        AppendChar(text, static_cast<char>(key));
      }
    } else if (text.length < capacity && AcceptedInPath(text, key)) {
      AppendChar(text, static_cast<char>(key));
    }

    switch (key) {
      case kBackspace:
        if (capacity != 1) RemoveLast(text);
        break;
      case kEnter:
        finished = true;
        break;
      case kEscape:
        Assign(text, "!");
        finished = true;
        break;
      case 0:
        // An extended key comes as 0 and then its scan code, so the second byte is read here; only
        // the left arrow acts, as backspace does.
        if (GetKey() == kLeft && capacity != 1) RemoveLast(text);
        break;
    }
  }
  Beep(kStartBeep);
  return text;
}
