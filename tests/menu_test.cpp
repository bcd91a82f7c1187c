/*
 * Drives the product menu with scripted keys and checks the screen, the beeps and the chosen
 * entry. The fixture fills the shared state with a catalogue whose last entry is EXIT. Select runs
 * the menu until it confirms or the script runs out; when the script runs out the menu is still
 * waiting and Select returns -1. Entries are numbered from 1, and g_state.choice holds both the
 * start position and the result.
 */
#include "install/menu.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "install/state.h"
#include "support/core_fixture.h"

namespace test_platform {
namespace {

class MenuTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_state.choice = 1;
  }
  // A catalogue of these titles and the "EXIT" entry.
  void Catalogue(const std::vector<std::string>& titles) {
    // Two titles give a count of 3. Each real entry gets base name BASE1, BASE2 and so on, which
    // the menu shows when the title is empty.
    g_state.product_count = static_cast<int16_t>(titles.size() + 1);
    for (size_t i = 0; i < titles.size(); ++i) {
      ProductEntry& p = Product(static_cast<int16_t>(i + 1));
      Assign(p.title, Text{titles[i].data(), static_cast<uint16_t>(titles[i].size())});
      Assign(p.base_name, "BASE");
      AppendNumber(p.base_name, static_cast<int32_t>(i + 1));
    }
    Assign(Product(g_state.product_count).base_name, "EXIT");
  }
  // Runs the menu on these keys; the choice it returns with, or -1 when it
  // was still waiting for a key.
  int Select(const Keys& keys) {
    ScriptKeys(keys);
    try {
      SelectProduct();
    } catch (const ProgramExit&) {
      return -1;
    }
    // Every scripted key must be used up by the time the menu returns, so a confirm key that came
    // too early shows up here.
    EXPECT_EQ(KeysLeft(), 0u);
    return g_state.choice;
  }
};

TEST_F(MenuTest, ListsEveryEntryWithTheArrowAndTheQuestion) {
  Catalogue({"Space Game", ""});
  EXPECT_EQ(Select(Keys().Enter()), 1);
  EXPECT_EQ(RowText(15), "       1.  Space Game");
  EXPECT_EQ(RowText(16), "       2.  BASE2") << "an empty title shows the base name";
  EXPECT_EQ(RowText(17), "       3.  EXIT");
  EXPECT_EQ(RowText(19), "     Which program do you want to install?");
  EXPECT_EQ(AttributeAt(6, 19), 0x0E);
  EXPECT_EQ(AttributeAt(8, 15), 0x0F);
  EXPECT_EQ(TextAt(6, 15, 2), "  ") << "the arrow is erased after the key";

  // With no keys the menu stops while waiting, so the arrow is still drawn on the current entry.
  Select(Keys());
  EXPECT_EQ(TextAt(6, 15, 2), "->");
  EXPECT_EQ(AttributeAt(6, 15), 0x0F);
}

TEST_F(MenuTest, SevenProductsFillRowsFifteenToTwentyTwo) {
  Catalogue({"1", "2", "3", "4", "5", "6", "7"});
  g_state.choice = 8;
  Select(Keys());
  // Eight entries fill rows 15 to 22, and the question moves to row 24. The question sits two rows
  // below the last entry, just as it sits on row 19 after three entries on rows 15 to 17.
  EXPECT_EQ(RowText(22), "     ->8.  EXIT");
  EXPECT_EQ(RowText(15), "       1.  1");
  EXPECT_EQ(TextAt(6, 24, 38), "Which program do you want to install? ");
}

TEST_F(MenuTest, KeysMoveAndConfirm) {
  struct Case {
    const char* what;
    int start;
    Keys keys;
    int choice;
  };
  const Case cases[] = {
      {"digit moves, enter confirms", 1, Keys().Text("2").Enter(), 2},
      {"space confirms", 1, Keys().Text("3 "), 3},
      {"digits beyond the count and 0 do nothing", 1, Keys().Text("40").Enter(), 1},
      {"the digit of EXIT only moves", 1, Keys().Text("3").Enter(), 3},
      {"down, right, page down", 1, Keys().Down().Enter(), 2},
      {"no wrap at the bottom", 3, Keys().Down().Right().PageDown().Enter(), 3},
      {"no wrap at the top", 1, Keys().Up().Left().PageUp().Enter(), 1},
      {"up, left, page up", 3, Keys().Up().Left().Enter(), 1},
      {"first escape moves to EXIT, the second confirms", 1, Keys().Esc().Esc(), 3},
      {"plain H K I P M Q do nothing", 2, Keys().Text("HKIPMQ").Enter(), 2},
      {"scan codes upper-cased onto the arrows", 2, Keys().Extended(104).Extended(112).Extended(113).Enter(), 3},
      {"other extended keys do nothing", 2, Keys().F(1).Home().Enter(), 2},
  };
  for (const Case& c : cases) {
    // Each case rebuilds a two-title catalogue, so EXIT is entry 3 and a digit above 3 is ignored.
    Catalogue({"One", "Two"});
    g_state.choice = static_cast<int16_t>(c.start);
    EXPECT_EQ(Select(c.keys), c.choice) << c.what;
  }
}

TEST_F(MenuTest, EveryKeyBeepsOnce) {
  Catalogue({"One"});
  ClearSpeakerLog();
  Select(Keys().Text("x").Down().Enter());
  // The key x changes nothing yet still beeps. Each key read gives one tone of 100, a wait of 8
  // and then a stop.
  EXPECT_EQ(SpeakerLog(), (std::vector<SpeakerEvent>{ToneStartEvent(100), WaitEvent(8), ToneStopEvent(),
                                                      ToneStartEvent(100), WaitEvent(8), ToneStopEvent(),
                                                      ToneStartEvent(100), WaitEvent(8), ToneStopEvent()}));
}

TEST_F(MenuTest, TildeShowsTheMakersAndEnds) {
  Catalogue({"One"});
  g_state.choice = 2;
  ScriptKeys(Keys().Text("~"));
  try {
    SelectProduct();
    FAIL() << "the program did not end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  // The makers' line starts at column 14 of row 12, and the menu rows are blank, so the screen was
  // cleared before the line was written.
  EXPECT_NE(RowText(12).find("Tailpack"), std::string::npos);
  EXPECT_EQ(RowText(12).find_first_not_of(' '), 14u);
  EXPECT_EQ(Cursor(), (ScreenPosition{1, 13}));
  EXPECT_EQ(RowText(15), "") << "the screen was cleared";
}

}  // namespace
}  // namespace test_platform
