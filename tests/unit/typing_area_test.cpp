// Where typing goes, as the terminal is told it: a touch screen's page brings up its keyboard for a
// tap there only, so a field that takes typed text must say so and every other screen must not.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/edit_character.h"
#include "editor/sheet.h"
#include "save_fixture.h"
#include "session_rig.h"

namespace morvaken {

inline void PrintTo(const TypingArea& a, std::ostream* os) {
  *os << "{" << a.Left << ", " << a.Top << ", " << a.Right << ", " << a.Bottom << "}";
}

namespace {

// Notes the typing area as it stands at every key read.
class TypingRecorder : public ScriptedTerminal {
 public:
  void SetTypingArea(const TypingArea& area) override { Now = area; }
  KeyPress ReadKey() override {
    AtReads.push_back(Now);
    return ScriptedTerminal::ReadKey();
  }
  TypingArea Now;
  std::vector<TypingArea> AtReads;
};

struct SheetRig : SessionRig<TypingRecorder> {
  fixture::TempDir Dir;

  SheetRig() {
    fixture::SaveFixture().WriteTo(Dir.Path(), 0);
    S.SaveDir = Dir.Path();
    S.SaveNames[0] = "Old Keep";
    S.CharNames[0][0] = "Aria";
    Character& c = S.WorkingCharacter;
    c.Strength = {17, 17};
    c.Intelligence = c.Wisdom = c.Dexterity = c.Constitution = c.Charisma = {11, 11};
    c.MaxHitPoints = 850;
    c.Level = {5, 6, 7};
    c.Experience = {1000, 2000, 3000};
    ShowCharacterSheet(S);
  }
};

constexpr TypingArea kNone{};
constexpr TypingArea kBackpack{45, 6, 80, 24};
// A line input's row, from the left edge (the label) to the value's last cell.
constexpr TypingArea Line(int row, int last) {
  return {1, row, last, row};
}

TEST(TypingArea, EachScreenOfTheSheetTellsWhereTypingGoes) {
  struct Case {
    const char* Keys;  // from the sheet's first field
    TypingArea Want;   // at the read after them
  };
  const Case kCases[] = {
      {"", Line(2, 38)},                   // the saved-game name
      {"<Down>", Line(3, 29)},             // the character's name
      {"<PgDn>", Line(5, 19)},             // Strength
      {"<PgDn><PgDn><Up>", Line(11, 31)},  // the hit points
      {"<PgDn><PgDn>", kNone},             // race and sex: a list takes letters, not typing
      {"<PgDn><PgDn><Down>", kNone},       // the class list
      {"<PgDn><PgDn><PgDn><Right>", Line(18, 28)},            // the first experience
      {"<PgDn><PgDn><PgDn><PgDn>", kNone},                    // SPELLBOOK
      {"<PgDn><PgDn><PgDn><PgDn><Right>", kNone},             // EQUIPMENT, not yet open
      {"<PgDn><PgDn><PgDn><PgDn><Right><Enter>", kBackpack},  // the backpack's digits
      {"<End>", Line(23, 42)},                                // the portrait
      {"<Esc>", kNone},                                       // the exit menu
      {"<Down>ab<Esc>", kNone},  // the exit menu over a name being typed
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Keys);
    SheetRig rig;
    rig.Keys(c.Keys);
    // The read after the keys finds the script at its end, which unwinds the sheet.
    EXPECT_THROW(EditCharacter(rig.S), ScriptExhausted);
    ASSERT_EQ(rig.Term.AtReads.size(), ParseKeys(c.Keys).size() + 1);
    EXPECT_EQ(rig.Term.AtReads.back(), c.Want);
    EXPECT_EQ(rig.Term.Now, kNone) << "left set by a screen the script unwound";
  }
}

TEST(TypingArea, NothingTakesTypingAfterTheSheetEnds) {
  SheetRig rig;
  rig.Keys("<Down>ab<PgDn><PgDn><PgDn><PgDn><Right><Enter>1<Esc><Esc>Q");
  EditCharacter(rig.S);
  EXPECT_EQ(rig.Term.AtReads.back(), kNone);  // the exit menu's Q
  EXPECT_EQ(rig.Term.Now, kNone);
}

}  // namespace
}  // namespace morvaken
