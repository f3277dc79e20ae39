#include "editor/edit_character.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/sheet.h"
#include "save_fixture.h"
#include "session_rig.h"

namespace morvaken {
namespace {

enum class Start {
  Plain,        // Strength 17, Fighter: no exceptional strength
  Exceptional,  // Strength 18, Fighter: ExtraStrength can be edited
  StrongMage,   // Strength 18, Mage: the mark shows, but the field is passed over
};

const char* Name(Start setup) {
  switch (setup) {
    case Start::Plain:
      return "Plain";
    case Start::Exceptional:
      return "Exceptional";
    case Start::StrongMage:
      return "StrongMage";
  }
  return "";
}

struct EditRig : SessionRig<> {
  fixture::TempDir dir;  // "S" opens the save: one whose head is the (all-zero) SaveImageAsRead

  explicit EditRig(Start setup = Start::Plain) {
    fixture::SaveFixture().WriteTo(dir.Path(), 0);
    s.SaveDir = dir.Path();
    s.SaveNames[0] = "Old Keep";
    s.CharNames[0][0] = "Aria";
    Character& c = s.WorkingCharacter;
    c.Strength = setup == Start::Plain ? AbilityPair{17, 17} : AbilityPair{18, 18};
    c.ExtraStrength = {50, 50};
    c.Intelligence = c.Wisdom = c.Dexterity = c.Constitution = c.Charisma = {11, 11};
    c.HitPoints = 40;
    c.MaxHitPoints = 850;
    c.Class = setup == Start::StrongMage ? 3 : 0;
    c.Portrait = 3;
    c.Level = {5, 6, 7};
    c.Experience = {1000, 2000, 3000};
    ShowCharacterSheet(s);
  }

  void Run(std::string_view script) {
    Keys(script);
    EditCharacter(s);
  }
  std::string Row(int row, int from, int to) const { return s.Con.Text(row, from, to); }
};

std::string Repeat(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Keys that lead from field 1 (where the loop starts) to `field`, the same for every setup
// except that field 4 needs exceptional strength.
std::string PathTo(int field) {
  const std::string to11 = "<PgDn><PgDn>";
  const std::string to14 = "<PgDn><PgDn><PgDn>";
  switch (field) {
    case 1:
      return "";
    case 2:
      return "<Down>";
    case 3:
      return "<PgDn>";
    case 4:
      return "<PgDn><Right>";
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      return to11 + Repeat("<Up>", 11 - field);
    case 11:
    case 12:
    case 13:
      return to11 + Repeat("<Down>", field - 11);
    case 14:
    case 16:
    case 18:
      return to14 + Repeat("<Down>", (field - 14) / 2);
    case 15:
    case 17:
    case 19:
      return to14 + "<Right>" + Repeat("<Down>", (field - 15) / 2);
    case 20:
      return Repeat("<PgDn>", 4);
    case 21:
      return Repeat("<PgDn>", 4) + "<Right>";
    default:
      return "<End>";
  }
}

// Leaves the loop through the exit menu without saving; CurField stays where Esc was pressed.
constexpr std::string_view kLeave = "<Esc>Q";

TEST(EditCharacter, PathsReachTheirFields) {
  for (Start setup : {Start::Plain, Start::Exceptional, Start::StrongMage})
    for (int field = 1; field <= 22; ++field) {
      if (field == 4 && setup != Start::Exceptional) continue;
      SCOPED_TRACE(std::string(Name(setup)) + " field " + std::to_string(field));
      EditRig rig(setup);
      rig.Run(PathTo(field) + std::string(kLeave));
      EXPECT_EQ(Number(rig.s.CurField), field);
      EXPECT_EQ(rig.term.KeysLeft(), 0u);
    }
}

// Special cells of the moves table.
constexpr int k4or5 = -45;     // 4 while ExtraStrengthAvailable, else 5
constexpr int k4or3 = -43;     // 4 while ExtraStrengthAvailable, else 3
constexpr int k4orStay = -40;  // 4 while ExtraStrengthAvailable, else ignored
constexpr int S = 0;           // the key is ignored: the field stays

TEST(EditCharacter, ResultingMoves) {
  struct Row {
    int from, up, down, left, right, pgup, pgdn, enter;
  };
  const Row table[] = {
      {1, 22, 2, S, S, 1, 3, 2},
      {2, 1, 3, S, S, 1, 3, 3},
      {3, 2, k4or5, S, k4orStay, 1, 11, k4or5},
      {4, 3, 5, 3, S, 1, 11, 5},
      {5, k4or3, 6, S, S, 1, 11, 6},
      {6, 5, 7, S, S, 1, 11, 7},
      {7, 6, 8, S, S, 1, 11, 8},
      {8, 7, 9, S, S, 1, 11, 9},
      {9, 8, 10, S, S, 1, 11, 10},
      {10, 9, 11, S, S, 1, 11, 11},
      {11, 10, 12, S, S, 3, 14, 12},
      {12, 11, 13, S, S, 3, 14, 13},
      {13, 12, 14, S, S, 3, 14, 14},
      {14, 13, 16, S, 15, 11, 20, 16},
      {15, 13, 17, 14, S, 11, 20, 17},
      {16, 14, 18, S, 17, 11, 20, 18},
      {17, 15, 19, 16, S, 11, 20, 19},
      {18, 16, 20, S, 19, 11, 20, 20},
      {19, 17, 20, 18, S, 11, 20, 20},
      {20, 18, 21, 20, 21, 14, 22, 21},
      {21, 20, 22, 20, 22, 14, 22, 21},
      {22, 21, 1, 21, S, 14, 22, 1},
  };
  const char* const keys[] = {"<Up>",   "<Down>",  "<Left>", "<Right>", "<PgUp>",
                              "<PgDn>", "<Enter>", "<Home>", "<End>"};
  for (Start setup : {Start::Plain, Start::Exceptional, Start::StrongMage}) {
    const bool available = setup == Start::Exceptional;
    for (const Row& row : table) {
      if (row.from == 4 && !available) continue;  // passed over, never current
      const int targets[] = {row.up,   row.down,  row.left, row.right, row.pgup,
                             row.pgdn, row.enter, 1,        22};
      for (size_t k = 0; k < std::size(keys); ++k) {
        int expected = targets[k];
        if (expected == S) expected = row.from;
        if (expected == k4or5) expected = available ? 4 : 5;
        if (expected == k4or3) expected = available ? 4 : 3;
        if (expected == k4orStay) expected = available ? 4 : row.from;
        SCOPED_TRACE(std::string(Name(setup)) + ": " + keys[k] + " from " +
                     std::to_string(row.from));
        std::string script = PathTo(row.from) + keys[k];
        // Enter on EQUIPMENT opens the backpack editor, which Esc closes.
        if (row.from == 21 && k == 6) script += "<Esc>";
        EditRig rig(setup);
        rig.Run(script + std::string(kLeave));
        EXPECT_EQ(Number(rig.s.CurField), expected);
        EXPECT_EQ(rig.term.KeysLeft(), 0u);
      }
    }
  }
}

std::string Pair(const AbilityPair& p) {
  return std::to_string(p.First) + "," + std::to_string(p.Second);
}

TEST(EditCharacter, FieldRules) {
  using Get = std::string (*)(const Session&);
  const Get save_name = [](const Session& s) { return s.SaveNames[0]; };
  const Get char_name = [](const Session& s) { return s.CharNames[0][0]; };
  const Get strength = [](const Session& s) { return Pair(s.WorkingCharacter.Strength); };
  const Get extra = [](const Session& s) { return Pair(s.WorkingCharacter.ExtraStrength); };
  const Get intelligence = [](const Session& s) { return Pair(s.WorkingCharacter.Intelligence); };
  const Get wisdom = [](const Session& s) { return Pair(s.WorkingCharacter.Wisdom); };
  const Get charisma = [](const Session& s) { return Pair(s.WorkingCharacter.Charisma); };
  const Get hit_points = [](const Session& s) {
    return std::to_string(s.WorkingCharacter.HitPoints) + "/" +
           std::to_string(s.WorkingCharacter.MaxHitPoints);
  };
  const Get levels = [](const Session& s) {
    const auto& l = s.WorkingCharacter.Level;
    return std::to_string(l[0]) + "," + std::to_string(l[1]) + "," + std::to_string(l[2]);
  };
  const Get experience = [](const Session& s) {
    const auto& e = s.WorkingCharacter.Experience;
    return std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]);
  };
  const Get portrait = [](const Session& s) { return std::to_string(s.WorkingCharacter.Portrait); };

  struct Case {
    Start setup;
    int field;
    const char* keys;  // typed from the field, ending its input
    Get get;
    const char* value;
    int next;
  };
  const Start P = Start::Plain, X = Start::Exceptional, M = Start::StrongMage;
  const Case cases[] = {
      {P, 1, "Lost Keep<Enter>", save_name, "Lost Keep", 2},
      {P, 1, "    <Down>", save_name, "Old Keep", 2},
      {P, 2, "Bartholomew<Enter>", char_name, "Bartholomw", 3},
      {P, 2, " Bo<Up>", char_name, " Bo", 1},
      {P, 3, "<Down>", strength, "17,17", 5},
      {P, 3, "1<Down>", strength, "1,1", 5},
      {P, 3, "99<Enter>", strength, "99,99", 5},
      {P, 3, "0<Down>", strength, "17,17", 3},
      {P, 3, "1x<Down>", strength, "17,17", 3},
      {P, 3, "-5<Down>", strength, "17,17", 3},
      {P, 3, "18<Right>", strength, "18,18", 3},  // Right did not end the input
      {X, 3, "<Right>", strength, "18,18", 4},
      {X, 3, "17<Right>", strength, "17,17", 3},  // no longer available
      {X, 3, "18<Down>", strength, "18,18", 4},
      {M, 3, "<Down>", strength, "18,18", 5},
      {M, 5, "<Up>", strength, "18,18", 3},
      {X, 4, "100<Down>", extra, "100,100", 5},
      {X, 4, "0<Up>", extra, "0,0", 3},
      {X, 4, "7<Left>", extra, "7,7", 3},
      {X, 4, "<Down>", extra, "50,50", 5},
      {X, 4, "x<Down>", extra, "50,50", 4},
      {X, 4, "101<Up>75<Down>", extra, "75,75", 5},  // restarts; the Up is dropped
      {X, 4, "256<Esc>9<Down>", extra, "9,9", 5},    // restarts; even Esc is dropped
      {X, 4, "-1<Down>", extra, "50,50", 4},
      {X, 4, "12<Esc>", extra, "12,12", 4},
      {P, 5, "$0<Down>", intelligence, "11,11", 5},
      {P, 6, "+5<Down>", wisdom, "5,5", 7},
      {P, 6, " 5<Down>", wisdom, "5,5", 7},
      {P, 6, "12<Esc>", wisdom, "12,12", 6},
      {P, 6, "0<Esc>", wisdom, "11,11", 6},
      {P, 9, "$F<Down>", charisma, "15,15", 10},
      {P, 10, "32500<Down>", hit_points, "32500/32500", 11},
      {P, 10, "0<Enter>", hit_points, "0/0", 11},
      {P, 10, "32501<Down>", hit_points, "40/850", 10},
      {P, 10, "-1<Down>", hit_points, "40/850", 10},
      {P, 14, "-0<Down>", levels, "0,6,7", 16},
      {P, 14, "9<Right>", levels, "9,6,7", 15},
      {P, 16, "99<Up>", levels, "5,99,7", 14},
      {P, 18, "1x<Down>", levels, "5,6,7", 18},  // a refusal suppresses the column step
      {P, 18, "12<Down>", levels, "5,6,12", 20},
      {P, 15, "999999999<Down>", experience, "999999999,2000,3000", 17},
      {P, 15, "-1<Down>", experience, "1000,2000,3000", 15},
      {P, 17, "$7FFFFFFF<Up>", experience, "1000,2147483647,3000", 15},
      {P, 19, "0<Left>", experience, "1000,2000,0", 18},
      {P, 19, "5<Down>", experience, "1000,2000,5", 20},
      {P, 22, "255<Enter>", portrait, "255", 1},
      {P, 22, "$FF<Left>", portrait, "255", 21},
      {P, 22, "256<Down>", portrait, "3", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.setup)) + " field " + std::to_string(c.field) + ": " + c.keys);
    EditRig rig(c.setup);
    const std::string keys = c.keys;
    // An input ended by Esc has already opened the exit menu.
    const bool menu_open = keys.ends_with("<Esc>");
    rig.Run(PathTo(c.field) + keys + (menu_open ? "Q" : std::string(kLeave)));
    EXPECT_EQ(c.get(rig.s), c.value);
    EXPECT_EQ(Number(rig.s.CurField), c.next);
    EXPECT_EQ(rig.term.KeysLeft(), 0u);
  }
}

// The two Strength bytes may differ in a file; only the second, the shown one, decides whether
// the character has exceptional strength.
TEST(EditCharacter, ExtraStrengthFollowsTheShownStrengthByte) {
  struct Case {
    AbilityPair strength;
    int cls;
    const char* keys;  // from field 1
    int next;
    const char* row5;  // columns 18..24 of the sheet before editing
  };
  const Case cases[] = {
      {{17, 18}, 0, "<PgDn><Right>", 4, "18/50  "},
      {{17, 18}, 0, "<PgDn><Down>", 4, "18/50  "},
      {{17, 18}, 0, "<PgDn><Enter>", 4, "18/50  "},
      // Up from Intelligence, after coming back from field 11.
      {{17, 18}, 13, "<PgDn><PgDn><Up><Up><Up><Up><Up><Up><Up>", 4, "18/50  "},
      {{18, 17}, 0, "<PgDn><Right>", 3, "17     "},
      {{18, 17}, 0, "<PgDn><Down>", 5, "17     "},
      {{18, 17}, 0, "<PgDn><PgDn><Up><Up><Up><Up><Up><Up><Up>", 3, "17     "},
      {{17, 18}, 4, "<PgDn><Down>", 5, "18/50  "},  // shown, but a cleric has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.strength.First) + "/" + std::to_string(c.strength.Second) +
                 " class " + std::to_string(c.cls) + ": " + c.keys);
    EditRig rig;
    rig.s.WorkingCharacter.Strength = c.strength;
    rig.s.WorkingCharacter.Class = static_cast<uint8_t>(c.cls);
    ShowCharacterSheet(rig.s);
    EXPECT_EQ(rig.Row(5, 18, 24), c.row5);
    rig.Run(std::string(c.keys) + std::string(kLeave));
    EXPECT_EQ(Number(rig.s.CurField), c.next);
    EXPECT_EQ(rig.s.WorkingCharacter.Strength, c.strength) << "nothing was typed";
    EXPECT_EQ(rig.term.KeysLeft(), 0u);
  }
}

TEST(EditCharacter, RedrawsWhatAFieldChanges) {
  struct Case {
    const char* what;
    void (*setup)(Session&);
    const char* keys;
    int row, from, to;
    const char* text;
  };
  const Case cases[] = {
      {"maximum hit points set both numbers", nullptr, "<PgDn><PgDn><Up>32500<Down>", 11, 18, 33,
       "32500 of 32500  "},
      {"a long old line leaves no tail",
       [](Session& s) {
         s.WorkingCharacter.HitPoints = -10000;
         s.WorkingCharacter.MaxHitPoints = -1000;
       },
       "<PgDn><PgDn><Up>7<Down>", 11, 18, 34, "    7 of 7       "},
      {"passing over ExtraStrength blanks the mark",
       [](Session& s) {
         s.WorkingCharacter.Strength = {18, 18};
         s.WorkingCharacter.Class = 4;
       },
       "<PgDn><Down>", 5, 18, 24, "18     "},
      {"a strength that is no longer 18 loses the mark",
       [](Session& s) {
         s.WorkingCharacter.Strength = {18, 18};
       },
       "<PgDn>17<Down>", 5, 18, 24, "17     "},
      {"portrait padded to three", nullptr, "<End>7<Down>", 23, 29, 43, "PORTRAIT : 7   "},
      {"refused portrait shows the stored one", nullptr, "<End>300<Down>", 23, 29, 43,
       "PORTRAIT : 3   "},
      {"a choice field keeps a byte beyond its table",
       [](Session& s) { s.WorkingCharacter.RaceSex = 200; }, "<PgDn><PgDn><Down>", 13, 15, 30,
       "Unknown (200)   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRig rig;
    if (c.setup) {
      c.setup(rig.s);
      ShowCharacterSheet(rig.s);
    }
    const uint8_t race_sex = rig.s.WorkingCharacter.RaceSex;
    rig.Run(std::string(c.keys) + std::string(kLeave));
    EXPECT_EQ(rig.Row(c.row, c.from, c.to), c.text);
    EXPECT_EQ(rig.s.Con.At(c.from, c.row).fg, 7);
    EXPECT_EQ(rig.s.Con.At(c.from, c.row).bg, 1);
    EXPECT_EQ(rig.s.WorkingCharacter.RaceSex, race_sex);
  }
}

TEST(EditCharacter, ExitMenu) {
  struct Case {
    const char* keys;  // from field 6, where Esc opens the menu
    bool preset;       // SaveOnExit before the call
    bool save;
  };
  const Case cases[] = {
      {"<Esc>S", false, true},
      {"<Esc>s", false, true},
      {"<Esc>Q", true, false},  // every opening of the menu clears the flag
      {"<Esc>q", false, false},
      {"<Esc>x1<Enter><Esc>c<Esc>S", false, true},  // other keys are ignored
      {"<Esc>C<Esc>Q", false, false},
      {"<Esc><Esc><Esc>S", false, true},  // Esc continues
      {"<Esc>S", true, true},
      {"<Esc><Down><Esc>q", false, false},  // an arrow continues without a move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditRig rig;
    rig.s.SaveOnExit = c.preset;
    rig.Run(PathTo(6) + c.keys);
    EXPECT_EQ(rig.s.SaveOnExit, c.save);
    EXPECT_EQ(Number(rig.s.CurField), 6);
    // The last key read stays the menu's letter: nothing is left in s.Key to steer the caller.
    EXPECT_EQ(rig.s.Key.LastKey, std::string_view(c.keys).back());
    EXPECT_EQ(rig.term.KeysLeft(), 0u);
  }

  EditRig rig;
  rig.Run("<Esc>Q");
  const Console& con = rig.s.Con;
  EXPECT_EQ(con.At(45, 6), (Cell{201, 9, 0, false}));
  EXPECT_EQ(con.At(80, 24), (Cell{188, 9, 0, false}));
  EXPECT_EQ(con.At(60, 12), (Cell{' ', 9, 0, false}));
  const char* lines[] = {"Save and exit this character", "Quit without saving changes",
                         "Continue editing this character"};
  for (int i = 0; i < 3; ++i) {
    const std::string line = lines[i];
    EXPECT_EQ(rig.Row(20 + i, 47, 46 + static_cast<int>(line.size())), line);
    EXPECT_EQ(con.At(47, 20 + i), (Cell{static_cast<uint8_t>(line[0]), 15, 0, false}));
    EXPECT_EQ(con.At(48, 20 + i), (Cell{static_cast<uint8_t>(line[1]), 9, 0, false}));
  }
}

TEST(EditCharacter, EquipmentEnterOpensTheBackpackEditor) {
  EditRig rig;
  // "1" goes into the first digit of slot 0; the window's Esc does not reach the exit menu.
  rig.Run(PathTo(21) + "<Enter>1<Esc>" + std::string(kLeave));
  EXPECT_EQ(rig.s.Backpack[0], 0x1000);
  EXPECT_EQ(Number(rig.s.CurField), 21);
  EXPECT_EQ(rig.term.KeysLeft(), 0u);
}

TEST(EditCharacter, EveryCallStartsOnTheSavedGameName) {
  EditRig rig;
  rig.Run("<End>" + std::string(kLeave));
  ASSERT_EQ(Number(rig.s.CurField), 22);
  rig.Run(std::string(kLeave));
  EXPECT_EQ(Number(rig.s.CurField), 1);
}

}  // namespace
}  // namespace morvaken
