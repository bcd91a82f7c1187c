/*
 * Tests the line editor that reads one field from scripted keys. Each test scripts the keys, calls
 * EditField through the fixture's Edit helper, and then checks the returned text together with the
 * screen cells, colours, cursor and speaker tones the editor leaves behind.
 */
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "install/state.h"
#include "support/core_fixture.h"

namespace test_platform {
namespace {

class FieldEditorTest : public CoreTest {
 protected:
  // A capacity of 1 selects the drive field at column 40, row 15, with no prefix and a ':' after
  // it. Any other capacity selects the directory field at row 17, with a '\' before the text and
  // nothing after it.
  std::string Edit(int16_t capacity, std::string_view initial, const Keys& keys) {
    ScriptKeys(keys);
    Text text{initial.data(), static_cast<uint16_t>(initial.size())};
    FieldText result = capacity == 1 ? EditField(40, 15, 1, text, TextOf(""), TextOf(":"))
                                     : EditField(40, 17, capacity, text, TextOf("\\"), TextOf(""));
    // A key left unread would mean the edit ended before the script did, so the case's trailing
    // keys would have gone untested.
    EXPECT_EQ(KeysLeft(), 0u) << "every key was read";
    // The result is built from the returned length, not from a terminator.
    return std::string(result.chars, result.length);
  }
};

TEST_F(FieldEditorTest, DirectoryFieldAcceptsLettersDigitsAndSingleBackslashes) {
  struct Case {
    const char* what;
    std::string initial;
    Keys keys;
    std::string result;
  };
  const Case cases[] = {
      {"letters are upper-cased", "", Keys().Text("games").Enter(), "GAMES"},
      {"digits 1 to 9, not 0", "", Keys().Text("a0123456789").Enter(), "A123456789"},
      {"hyphen, dot, space ignored", "", Keys().Text("a-b.c d").Enter(), "ABCD"},
      {"backslash only after a name", "", Keys().Text("\\a\\\\b\\").Enter(), "A\\B\\"},
      {"backspace and left arrow delete", "GAMES", Keys().Backspace().Left().Enter(), "GAM"},
      {"deleting an empty text", "", Keys().Backspace().Left().Enter(), ""},
      {"other extended keys are swallowed whole", "AB", Keys().Right().Up().Down().F(1).Delete().Enter(), "AB"},
      {"scan code 107 arrives as 75 and deletes", "AB", Keys().Extended(107).Enter(), "A"},
      {"twenty characters at most", "", Keys().Text(std::string(25, 'x')).Enter(), std::string(20, 'X')},
      {"full text still deletes", std::string(20, 'Q'), Keys().Text("z").Backspace().Text("z").Enter(),
       std::string(19, 'Q') + "Z"},
      {"an overlong initial text takes nothing", std::string(22, 'Q'), Keys().Text("z").Enter(),
       std::string(22, 'Q')},
      {"untypable initial characters stay", "a-0", Keys().Enter(), "a-0"},
      {"escape gives !", "GAMES", Keys().Text("x").Esc(), "!"},
  };
  // Every case uses capacity 20, the directory field. The escape case shows that Escape throws
  // away the typed text and gives the single character '!'.
  for (const Case& c : cases) EXPECT_EQ(Edit(20, c.initial, c.keys), c.result) << c.what;
}

TEST_F(FieldEditorTest, DriveFieldTakesOneLetter) {
  EXPECT_EQ(Edit(1, "C", Keys().Enter()), "C");
  EXPECT_EQ(Edit(1, "C", Keys().Text("d").Enter()), "D");
  // Each letter replaces the one shown (d, then e), and the digit and the backslash are refused.
  // Neither Backspace nor Left empties the one-letter field, so E remains.
  EXPECT_EQ(Edit(1, "C", Keys().Text("de1\\").Backspace().Left().Enter()), "E");
  EXPECT_EQ(Edit(1, "C", Keys().Esc()), "!");
}

// The field is not redrawn after the key that ends the edit, so the screen
// shows it as drawn before that key.
TEST_F(FieldEditorTest, DriveFieldDrawsLetterAndColonWithTheCursorOnTheLetter) {
  EXPECT_EQ(Edit(1, "C", Keys().Text("d").Enter()), "D");
  // The letter and its colon share attribute 0x1F. The cursor stays on the letter, not behind it
  // as in the directory field.
  EXPECT_EQ(CellAt(40, 15), (ScreenCell{'D', 0x1F}));
  EXPECT_EQ(CellAt(41, 15), (ScreenCell{':', 0x1F}));
  EXPECT_EQ(Cursor(), (ScreenPosition{40, 15}));
}

TEST_F(FieldEditorTest, DirectoryFieldDrawsPrefixTextAndFill) {
  EXPECT_EQ(Edit(20, "GAME", Keys().Text("ab").Backspace().Enter()), "GAMEA");
  // Typing ab and then Backspace gives GAMEA. The prefix at column 40 is followed by the text and
  // space fill: 1 + 5 + 16 = 22 cells.
  EXPECT_EQ(TextAt(40, 17, 22), "\\GAMEA" + std::string(16, ' '));
  EXPECT_EQ(AttributeAt(40, 17), 0x1F);
  EXPECT_EQ(AttributeAt(60, 17), 0x1F);
  // Column 40 holds the prefix and columns 41 to 60 are the twenty text cells, so column 61 keeps
  // the default 0x07.
  EXPECT_EQ(AttributeAt(61, 17), 0x07) << "twenty cells only";
}

TEST_F(FieldEditorTest, CursorStandsBehindTheText) {
  EXPECT_EQ(Edit(20, "AB", Keys().Enter()), "AB");
  // The prefix is at 40 and AB at 41 and 42, so the cursor stands at 43.
  EXPECT_EQ(Cursor(), (ScreenPosition{43, 17}));
  EXPECT_EQ(Edit(1, "C", Keys().Enter()), "C");
  EXPECT_EQ(Cursor(), (ScreenPosition{40, 15}));
}

TEST_F(FieldEditorTest, EscapeLeavesTheTextShownAndBeeps) {
  EXPECT_EQ(Edit(20, "GAMES", Keys().Esc()), "!");
  EXPECT_EQ(TextAt(40, 17, 6), "\\GAMES");
  std::vector<SpeakerEvent> tones = SpeakerLog();
  // Escape gives seven speaker events, and the first starts a tone of 1000.
  ASSERT_EQ(tones.size(), 7u);
  EXPECT_EQ(tones.front(), ToneStartEvent(1000));
  // Colours on return: white on blue.
  WriteText("x");
  // The x lands at column 46, right after the six cells of \GAMES, because the cursor was left
  // behind the text.
  EXPECT_EQ(AttributeAt(46, 17), 0x1F);
}

}  // namespace
}  // namespace test_platform
