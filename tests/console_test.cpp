/*
 * Tests the console layer on an 80 by 25 text screen: output in the current colours with cursor
 * movement, control characters, wrapping and scrolling, clearing, numbers, backdrops, beeps, and
 * key input with yes/no prompts. Each test drives the console calls and then inspects the
 * fixture's screen cells, cursor, scripted keys and speaker log. A break, or running out of
 * scripted keys, ends the program by throwing ProgramExit with code 255, which ExpectStops
 * catches. Test mode makes key reads, prompts and beeps return without waiting or sounding.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "install/state.h"
#include "support/core_fixture.h"

namespace test_platform {
namespace {

class ConsoleTest : public CoreTest {
 protected:
  // Passes only if the action throws ProgramExit with this code. Returning normally records a
  // failure, and any other exception passes through to gtest.
  void ExpectStops(const std::function<void()>& action, int code) {
    try {
      action();
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, code);
    }
  }
};

// ---- Text output --------------------------------------------------------------

TEST_F(ConsoleTest, WritesInTheCurrentColoursAndMovesTheCursor) {
  SetTextColour(kYellow);
  SetBackgroundColour(kBlue);
  CursorTo(10, 5);
  WriteText("Hi");
  // The attribute puts the background in the high nibble and the text colour in the low one: blue
  // 1 and yellow E give 0x1E.
  EXPECT_EQ(CellAt(10, 5), (ScreenCell{'H', 0x1E}));
  EXPECT_EQ(CellAt(11, 5), (ScreenCell{'i', 0x1E}));
  EXPECT_EQ(Cursor(), (ScreenPosition{12, 5}));
}

TEST_F(ConsoleTest, ControlCharactersMoveWithoutFilling) {
  CursorTo(5, 3);
  // After "abc" the cursor is at column 8. Two backspaces move it back to column 6, and X
  // overwrites b without blanking the cells it passed.
  WriteText("abc\b\bX");
  EXPECT_EQ(TextAt(5, 3, 3), "aXc");
  CursorTo(1, 4);
  WriteText("\bq");
  EXPECT_EQ(TextAt(1, 4, 1), "q") << "backspace at column 1 stays";
  // CR returns to column 1, where Z overwrites q. LF then moves to row 5 but keeps column 2, and
  // column 2 of row 4 stays blank.
  WriteText("\rZ\n");
  EXPECT_EQ(TextAt(1, 4, 2), "Z ");
  EXPECT_EQ(Cursor(), (ScreenPosition{2, 5})) << "LF goes down only";
}

TEST_F(ConsoleTest, WrapsAfterColumn80AndScrollsBelowRow25) {
  // "a" and "b" fill columns 79 and 80, and "c" wraps to column 1 of row 2.
  CursorTo(79, 1);
  WriteText("abc");
  EXPECT_EQ(TextAt(79, 1, 2), "ab");
  EXPECT_EQ(TextAt(1, 2, 1), "c");

  CursorTo(1, 1);
  WriteText("top");
  SetBackgroundColour(kBlue);
  CursorTo(1, 25);
  // CRLF on row 25 scrolls the screen up by one row: "top" drops off row 1, "c" moves from row 2
  // to row 1, and "bottom" ends on row 24.
  WriteText("bottom\r\n");
  EXPECT_EQ(RowText(24), "bottom");
  EXPECT_EQ(RowText(1), "c") << "row 2 moved up";
  // 0x17 is the blue background set above with the unchanged text colour 7.
  EXPECT_EQ(CellAt(1, 25), (ScreenCell{' ', 0x17})) << "new row blank in the current colours";
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 25}));

  CursorTo(80, 25);
  WriteText("!");
  EXPECT_EQ(CharacterAt(80, 24), '!') << "writing the last cell scrolls";
}

TEST_F(ConsoleTest, ClearingUsesTheCurrentColours) {
  CursorTo(3, 3);
  WriteText("abcdef");
  SetBackgroundColour(kBlue);
  SetTextColour(kWhite);
  CursorTo(5, 3);
  ClearToEndOfLine();
  // Columns 5 to 80 are cleared and only "ab" from columns 3 and 4 is left. RowText leaves out the
  // trailing blanks.
  EXPECT_EQ(RowText(3), "  ab");
  EXPECT_EQ(CellAt(80, 3), (ScreenCell{' ', 0x1F}));
  EXPECT_EQ(Cursor(), (ScreenPosition{5, 3}));
  ClearScreen();
  EXPECT_EQ(RowText(3), "");
  EXPECT_EQ(CellAt(40, 12), (ScreenCell{' ', 0x1F}));
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 1}));
}

TEST_F(ConsoleTest, WritesNumbers) {
  // INT32_MIN is the one int32_t whose negation does not fit in the type.
  for (int32_t n : {0, 7, -42, 2147483647, INT32_MIN}) {
    CursorTo(1, 1);
    ClearToEndOfLine();
    WriteNumber(n);
    EXPECT_EQ(RowText(1), std::to_string(n));
  }
}

TEST_F(ConsoleTest, BreakEndsTheProgramAtTheNextOutputOrKey) {
  CursorTo(1, 3);
  SetBreak(true);
  // Once the break is set, the next output writes "^C" and a line end in place of the text before
  // ending with 255.
  ExpectStops([] { WriteText("never"); }, 255);
  EXPECT_EQ(RowText(3), "^C");
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 4}));
  // The break is still set, so a key read ends the program as well.
  ExpectStops([] { ReadKey(); }, 255);
}

TEST_F(ConsoleTest, EndOfKeyboardInputEndsLikeABreak) {
  ExpectStops([] { ReadKey(); }, 255);
}

// ---- The kit ------------------------------------------------------------------

TEST_F(ConsoleTest, DrawBackdropWithoutBackdropLeavesABlankScreen) {
  SetBackgroundColour(kBlue);
  CursorTo(5, 5);
  WriteText("old");
  // Without a backdrop the screen is cleared to a black background, the cursor goes to column 1 of
  // row 15, and white on black becomes the current colour.
  DrawBackdrop();
  EXPECT_EQ(RowText(5), "");
  EXPECT_EQ(CellAt(5, 5).attribute >> 4, 0);
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 15}));
  WriteText("x");
  EXPECT_EQ(CellAt(1, 15), (ScreenCell{'x', 0x0F})) << "white on black";
}

TEST_F(ConsoleTest, DrawBackdropShowsTheBackdrop) {
  ASSERT_TRUE(AllocateBlock(kScreenImageSize, &g_console_settings.backdrop));
  // Each cell takes two bytes, a character and an attribute, so the image holds kScreenImageSize /
  // 2 cells.
  FillCells(g_console_settings.backdrop, kScreenImageSize / 2, 0xB1, 0x4E);
  g_console_settings.has_backdrop = true;
  DrawBackdrop();
  EXPECT_EQ(CellAt(1, 1), (ScreenCell{0xB1, 0x4E}));
  EXPECT_EQ(CellAt(80, 25), (ScreenCell{0xB1, 0x4E}));
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 15}));
}

TEST_F(ConsoleTest, BeepsPlayTheirTonesAndAlwaysStop) {
  using V = std::vector<SpeakerEvent>;
  // Each kind maps to its tones and waits. Kinds 0 and 4 only send the closing stop.
  const std::pair<int16_t, V> cases[] = {
      {1, {ToneStartEvent(1000), WaitEvent(50), ToneStartEvent(2000), WaitEvent(50),
           ToneStartEvent(4000), WaitEvent(30), ToneStopEvent()}},
      {2, {ToneStartEvent(100), WaitEvent(8), ToneStopEvent()}},
      {3, {ToneStartEvent(400), WaitEvent(100), ToneStartEvent(200), WaitEvent(200), ToneStopEvent()}},
      {0, {ToneStopEvent()}},
      {4, {ToneStopEvent()}},
  };
  for (const auto& [kind, tones] : cases) {
    ClearSpeakerLog();
    Beep(kind);
    EXPECT_EQ(SpeakerLog(), tones) << "kind " << kind;
  }
  g_console_settings.test_mode = true;
  ClearSpeakerLog();
  Beep(1);
  EXPECT_EQ(SpeakerLog(), V{ToneStopEvent()}) << "silent in test mode";
}

TEST_F(ConsoleTest, GetKeyUpperCasesLettersOnly) {
  // Only a to z change. '`' and '{' sit just outside the lower-case range, and 0xE1 shows that
  // high bytes are left as typed.
  const std::pair<uint8_t, uint8_t> cases[] = {{'y', 'Y'}, {'Y', 'Y'}, {'a', 'A'}, {'z', 'Z'},
                                               {'1', '1'}, {8, 8},     {13, 13},   {27, 27},
                                               {'{', '{'}, {0xE1, 0xE1}, {0, 0},   {'`', '`'}};
  for (const auto& [typed, expected] : cases) {
    ScriptKeys(Keys().Byte(typed));
    EXPECT_EQ(GetKey(), expected) << "typed " << int(typed);
  }
  // An extended key arrives as two reads. The first call takes the prefix, and the scan code 107
  // then comes back as 75, as 'k' becomes 'K'.
  ScriptKeys(Keys().Extended(107));
  GetKey();
  EXPECT_EQ(GetKey(), 75) << "a scan code is upper-cased like a letter";
}

TEST_F(ConsoleTest, TestModeNeitherReadsNorWaits) {
  // Test mode answers ' ' and each prompt's default without reading a key or writing. The scripted
  // "N" stays unread.
  g_console_settings.test_mode = true;
  ScriptKeys(Keys().Text("N"));
  EXPECT_EQ(GetKey(), ' ');
  CursorTo(3, 3);
  EXPECT_TRUE(AskYesNo(true));
  EXPECT_FALSE(AskYesNo(false));
  EXPECT_EQ(RowText(3), "") << "nothing written";
  EXPECT_EQ(KeysLeft(), 1u);
}

TEST_F(ConsoleTest, AskYesNoTakesOnlyYNOrEscape) {
  struct Case {
    Keys keys;
    bool answer;
    std::string shown;
    ScreenPosition cursor;
  };
  // Keys other than Y, N or Escape are skipped. "Yes" is followed by a line end, so the cursor
  // goes to column 1 of row 6, while "No" leaves it at column 6. The extended codes 89 and 78
  // count as Y and N.
  const Case cases[] = {
      {Keys().Text("x1").Enter().Text("y"), true, "Q? Yes", {1, 6}},
      {Keys().Text("n"), false, "Q? No", {6, 5}},
      {Keys().Esc(), false, "Q? No", {6, 5}},
      {Keys().Extended(89), true, "Q? Yes", {1, 6}},
      {Keys().Extended(78), false, "Q? No", {6, 5}},
  };
  for (const Case& c : cases) {
    ClearScreen();
    CursorTo(1, 5);
    WriteText("Q? ");
    ScriptKeys(c.keys);
    EXPECT_EQ(AskYesNo(false), c.answer);
    EXPECT_EQ(RowText(5), c.shown);
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(AttributeAt(4, 5), 0x0F) << "the answer in white";
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

}  // namespace
}  // namespace test_platform
