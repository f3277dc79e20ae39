// The screens on a terminal without colours: every part keeps a look of its own, so the current
// field, the current slot and the windows still show.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

// The look a cell must have, at a column and row counted from 1; What names the cell in the trace
// of a failure.
struct Look {
  const char* What;
  int Col, Row;
  bool Reverse, Bold;
};

class MonochromeTest : public testing::Test {
 protected:
  // One save, "Into the Darkmoon": Vaelis, a fighter, and Odo; slots 2..5 empty.
  // vt100 blinks but has no PgUp and PgDn; xterm-mono has them but does not blink.
  std::unique_ptr<PtyProgram> Start(const std::string& term) {
    fixture::SaveFixture()
        .SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .Strength(0, 17, 17)
        .Pair(0, fixture::rec::kIntelligence, 12, 12)
        .HitPoints(0, 40, 52)
        .Class(0, 0)
        .Level(0, 1, 7)
        .Member(1, "Odo")
        .WriteTo(dir_.Path(), 0);
    // The terminal type reaches the program through its environment.
    return StartShowing(LaunchIn(MORVAKEN_BINARY, dir_.Path(), TerminalEnv(term)), "Vaelis");
  }

  static void ExpectLooks(const PtyProgram& p, std::initializer_list<Look> looks) {
    for (const Look& look : looks) {
      SCOPED_TRACE(look.What);
      const ScreenCell cell = p.Cell(look.Col, look.Row);
      // -1 means the cell has no colour set, so what is left here to tell cells apart is reverse
      // and bold.
      EXPECT_EQ(cell.AnsiFg, -1) << "a colour on a terminal without colours";
      EXPECT_EQ(cell.AnsiBg, -1) << "a colour on a terminal without colours";
      EXPECT_EQ(cell.Reverse, look.Reverse)
          << "reverse at (" << look.Col << ", " << look.Row << ")";
      EXPECT_EQ(cell.Bold, look.Bold) << "bold at (" << look.Col << ", " << look.Row << ")";
    }
  }

  // Needs the exit menu open already, as Q is its letter. The picker must be back before Esc,
  // which there ends the program instead of opening a menu.
  static void QuitAndLeave(PtyProgram& p) {
    p.SendKeys("Q");
    ASSERT_NO_FATAL_FAILURE(WaitForPicker(p));
    p.SendKey(Key::kEsc);
    ExpectEndsWithZero(p);
  }

  fixture::TempDir dir_;
};

TEST_F(MonochromeTest, TheEmptySlotUnderTheCursorBlinks) {
  auto p = Start("vt100");
  // From Vaelis in row 14, two steps down reach the slot at row 18, which is empty and so asks
  // CREATE?.
  p->Press(Key::kDown);
  p->Press(Key::kDown);
  ASSERT_TRUE(p->WaitForText("CREATE?")) << p->ScreenText();
  const ScreenCell cell = p->Cell(2, 18);
  EXPECT_TRUE(cell.Blink);
  EXPECT_TRUE(cell.Reverse);
  EXPECT_TRUE(cell.Bold);
  // Shows that the blinking belongs to the slot under the cursor and not to the whole column.
  EXPECT_FALSE(p->Cell(2, 14).Blink) << "Vaelis, in the same column";
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
}

TEST_F(MonochromeTest, TheSheetAndItsWindowsKeepTheirLooks) {
  auto p = Start("xterm-mono");
  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
  // Makes sure the help text is up, with its T exactly at (50, 8), before looks are compared; a
  // blank there could carry the same look.
  ASSERT_EQ(p->Cell(50, 8).Chars, U"T") << "To change the name\n" << p->ScreenText();
  // The field being typed into is both reversed and bold, a value at rest neither, so the current
  // field shows without colour.
  ExpectLooks(*p, {
                      {"the save name being typed into", 20, 2, true, true},
                      {"a value at rest", 18, 5, false, false},
                      {"the sheet's frame", 1, 1, false, false},
                      {"the banner", 50, 2, true, false},
                      {"the help window's frame", 45, 6, true, false},
                      {"the help text", 50, 8, true, false},
                      {"the prompt under the sheet", 18, 25, false, true},
                  });

  // Names -> abilities -> race/sex -> class.
  p->Press(Key::kPgDn);
  p->Press(Key::kPgDn);
  p->Press(Key::kDown);
  ASSERT_NE(p->FindRow("Current-=>"), 0) << p->ScreenText();
  // Both list entries are reversed, so bold is what sets the marked one apart.
  ExpectLooks(*p, {
                      {"the class being chosen", 15, 14, true, true},
                      {"the marked entry", 47, 9, true, true},
                      {"another entry's name", 60, 10, true, false},
                  });

  // Alignment, the levels, SPELLBOOK, then EQUIPMENT and its backpack.
  p->Press(Key::kEnter);
  p->Press(Key::kPgDn);
  p->Press(Key::kPgDn);
  ASSERT_TRUE(p->WaitForText("Spellbook Window")) << p->ScreenText();
  ExpectLooks(*p, {{"SPELLBOOK while current", 3, 23, true, true}});
  p->Press(Key::kDown);
  ASSERT_TRUE(p->WaitForText("Equipment Window")) << p->ScreenText();
  ExpectLooks(*p, {{"the equipment help's frame", 50, 6, true, true}});
  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("BACKPACK")) << p->ScreenText();
  // The other way round from the sheet: the slot being typed into has bold without reverse, while
  // the slot at rest has both.
  ExpectLooks(*p, {
                      {"the slot being typed into", 57, 16, false, true},
                      {"a slot at rest", 64, 16, true, true},
                  });
  p->Press(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("Hit the <ENTER> key to")) << p->ScreenText();

  // The Esc before this closed the backpack and went back to EQUIPMENT; this one opens the exit
  // menu.
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("uit without saving changes")) << p->ScreenText();
  p->WaitSettled();
  // Without colours the key letter and the rest of its word share one look, bold without reverse.
  ExpectLooks(*p, {
                      {"the exit menu's frame", 45, 6, false, true},
                      {"a key letter", 47, 20, false, true},
                      {"the rest of its word", 48, 20, false, true},
                  });
  ASSERT_NO_FATAL_FAILURE(QuitAndLeave(*p));
}

}  // namespace
}  // namespace morvaken::e2e
