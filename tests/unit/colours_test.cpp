/*
 * Checks the table that gives each screen role its colours and its look without colours, and two
 * calls that must agree with it. SetRole has to replace all the current colours of a Console, and
 * MonoFor has to find the colourless look from foreground, background and blinking alone. Most
 * loops walk RoleTable itself, so a role added there is covered at once; the tests that name their
 * roles have to be extended by hand.
 */
#include "screen/colours.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/console.h"

namespace morvaken {
namespace {

std::string Named(Role role) {
  return "role " + std::to_string(static_cast<int>(role));
}

// Mono stays out of the comparison because it is the value the caller checks once the colours
// agree.
bool SameColours(const RoleLook& a, const RoleLook& b) {
  return a.Fg == b.Fg && a.Bg == b.Bg && a.Blink == b.Blink;
}

// The terminal sees a cell's colours, not its role.
TEST(RoleTable, RolesInTheSameColoursLookTheSameWithoutColours) {
  for (const RoleLook& a : RoleTable()) {
    for (const RoleLook& b : RoleTable()) {
      if (SameColours(a, b)) {
        EXPECT_EQ(a.Mono, b.Mono) << Named(a.Of) << " and " << Named(b.Of);
      }
    }
  }
}

TEST(SetRole, MakesAllOfTheRolesColoursCurrentWhateverWasBefore) {
  for (const RoleLook& before : RoleTable()) {
    for (const RoleLook& look : RoleTable()) {
      SCOPED_TRACE(Named(before.Of) + " then " + Named(look.Of));
      // A new console for each pair, so that only the role set first can leave colours behind.
      Console con;
      SetRole(con, before.Of);
      SetRole(con, look.Of);
      con.GotoXY(1, 1);
      con.WriteChar('x');
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ(con.At(1, 1), (Cell{'x', look.Fg, look.Bg, look.Blink}));
    }
  }
}

TEST(MonoFor, GivesTheLookOfTheRoleDrawnInTheseColours) {
  for (const RoleLook& look : RoleTable())
    EXPECT_EQ(MonoFor(look.Fg, look.Bg, look.Blink), look.Mono) << Named(look.Of);
}

TEST(MonoFor, BlinkingIsPartOfTheColours) {
  const RoleLook& steady = LookOf(Role::kHighlight);
  const RoleLook& blinking = LookOf(Role::kHighlightEmpty);
  // Unless the two roles share both colours, the checks below would not show that blinking alone
  // changes the look.
  ASSERT_EQ(steady.Fg, blinking.Fg);
  ASSERT_EQ(steady.Bg, blinking.Bg);
  EXPECT_FALSE(MonoFor(steady.Fg, steady.Bg, false).Blink);
  EXPECT_TRUE(MonoFor(steady.Fg, steady.Bg, true).Blink);
}

TEST(MonoFor, ColoursNoRoleHasLookLikePlainText) {
  struct Case {
    uint8_t Fg, Bg;
    bool Blink;
  };
  // Cyan on magenta, yellow on red, and blinking light grey on blue: no screen draws them.
  const Case cases[] = {{3, 5, false}, {14, 4, false}, {7, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Fg) + " on " + std::to_string(c.Bg));
    // Ends the test if a role ever takes these colours, since MonoFor would then rightly give that
    // role's look.
    for (const RoleLook& look : RoleTable())
      ASSERT_FALSE(look.Fg == c.Fg && look.Bg == c.Bg && look.Blink == c.Blink) << Named(look.Of);
    EXPECT_EQ(MonoFor(c.Fg, c.Bg, c.Blink), LookOf(Role::kPlain).Mono);
  }
}

// Where colour alone tells the user which item is current, the look without colours must too.
TEST(RoleTable, TheCurrentItemStandsOutWithoutColours) {
  struct Case {
    const char* What;
    Role Current, Rest;
  };
  const Case cases[] = {
      {"the field being typed into", Role::kHighlight, Role::kSheet},
      {"SPELLBOOK or EQUIPMENT while current", Role::kSheetLabel, Role::kSheet},
      {"the current save's column", Role::kPickerSave, Role::kPickerName},
      {"the current member in its column", Role::kHighlight, Role::kPickerSave},
      {"the current empty slot in its column", Role::kHighlightEmpty, Role::kPickerSave},
      {"the marked entry of a choice list", Role::kListMark, Role::kListName},
      {"the backpack slot being typed into", Role::kBackpackCurrent, Role::kBackpackSlot},
  };
  for (const Case& c : cases) EXPECT_NE(LookOf(c.Current).Mono, LookOf(c.Rest).Mono) << c.What;
}

}  // namespace
}  // namespace morvaken
