/*
 * Drives the editing loop with scripted keys and checks where it ends up, what it stores and what
 * it leaves on the screen. EditRig builds a known character and draws its sheet, PathTo supplies
 * the keys from the saved-game name to a field, and kLeave closes the loop through the exit menu
 * without saving. The later tables rely on those paths, so the paths have a test of their own.
 * Table cases take a new rig each, so no field, flag or screen cell carries over. Many checks also
 * demand that the whole script was read, which catches a key left waiting.
 */
#include "editor/edit_character.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/exit_menu.h"
#include "editor/sheet.h"
#include "save_fixture.h"
#include "session_rig.h"

namespace morvaken {

// Failure messages name a field by its number.
inline void PrintTo(Field f, std::ostream* os) {
  *os << Number(f);
}

namespace {

// The setups differ only in Strength and class, which together decide whether ExtraStrength can
// become the current field: Plain fails on 17, StrongMage on class 3, and Exceptional meets both
// conditions.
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
  // The switch covers the three setups; this return only gives a value outside the enum a defined
  // result.
  return "";
}

// A session with one character in party slot 0, ready for the loop. The values are chosen so that
// a write to the wrong place shows: the three levels differ, the three experiences differ, and the
// hit points differ from their maximum.
struct EditRig : SessionRig<> {
  fixture::TempDir Dir;  // "S" opens the save: one whose head is the (all-zero) SaveImageAsRead

  explicit EditRig(Start setup = Start::Plain) {
    fixture::SaveFixture().WriteTo(Dir.Path(), 0);
    S.SaveDir = Dir.Path();
    S.SaveNames[0] = "Old Keep";
    S.CharNames[0][0] = "Aria";
    Character& c = S.WorkingCharacter;
    // Both bytes get the same value here. Tests that need them to differ assign Strength
    // themselves and draw the sheet again.
    c.Strength = setup == Start::Plain ? AbilityPair{17, 17} : AbilityPair{18, 18};
    // Stored in every setup, also where Strength is 17, so that a fighter whose Strength is typed
    // to 18 shows "18/50" at once.
    c.ExtraStrength = {50, 50};
    c.Intelligence = c.Wisdom = c.Dexterity = c.Constitution = c.Charisma = {11, 11};
    c.HitPoints = 40;
    // Different from HitPoints on purpose: an accepted maximum sets both numbers, 32500/32500,
    // while a refused one must leave 40/850.
    c.MaxHitPoints = 850;
    c.Class = setup == Start::StrongMage ? 3 : 0;
    c.Portrait = 3;
    c.Level = {5, 6, 7};
    c.Experience = {1000, 2000, 3000};
    // Drawn last, from the values above. A test that changes the character after construction has
    // to call this again, or the screen still shows the old values.
    ShowCharacterSheet(S);
  }

  // Queues the whole script before the loop starts. The script has to end with S or Q in the exit
  // menu, since that is how these tests get out of the loop.
  void Run(std::string_view script) {
    Keys(script);
    EditCharacter(S);
  }
  // Takes the row first and then the first and last column, both included, whereas Con.At takes
  // the column first.
  std::string Row(int row, int from, int to) const { return S.Con.Text(row, from, to); }
};

// Repeats a whole key name such as "<Up>". Zero times gives an empty string, which PathTo needs
// when the field is the one the path already stands on.
std::string Repeat(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

using F = Field;

// Steps from one field to another in the loop's order.
int Steps(Field from, Field to) {
  // Counts by field number, not by key presses. The two agree where each Up or Down moves by one
  // number; among levels and experiences, which alternate, one press passes two numbers. The
  // result is negative when `to` comes first.
  return Number(to) - Number(from);
}

// Keys that lead from the saved-game name (where the loop starts) to `field`, the same for every
// setup except that ExtraStrength needs exceptional strength.
std::string PathTo(Field field) {
  // From the saved-game name, PgDn stops at Strength, race and sex, the first level, the spellbook
  // and the portrait in turn, so each path starts from the nearest useful stop.
  const std::string to_race_sex = "<PgDn><PgDn>";
  const std::string to_level1 = "<PgDn><PgDn><PgDn>";
  switch (field) {
    case F::kSaveName:
      return "";
    case F::kCharName:
      return "<Down>";
    case F::kStrength:
      return "<PgDn>";
    case F::kExtraStrength:
      // Works only in the Exceptional setup; in the others Right is ignored on Strength and the
      // path would end there.
      return "<PgDn><Right>";
    case F::kIntelligence:
    case F::kWisdom:
    case F::kDexterity:
    case F::kConstitution:
    case F::kCharisma:
    case F::kMaxHitPoints:
      // Comes from below on purpose. Going down from Strength would cross ExtraStrength in one
      // setup and skip it in the others, so the number of keys would differ. Intelligence is six
      // Ups away: maximum hit points, Charisma, Constitution, Dexterity, Wisdom, Intelligence.
      return to_race_sex + Repeat("<Up>", Steps(field, F::kRaceSex));
    case F::kRaceSex:
    case F::kClass:
    case F::kAlignment:
      return to_race_sex + Repeat("<Down>", Steps(F::kRaceSex, field));
    case F::kLevel1:
    case F::kLevel2:
    case F::kLevel3:
      // Down stays in the level column and skips the experience between two levels, hence the
      // halving: the third level is four numbers after the first and takes two Downs.
      return to_level1 + Repeat("<Down>", Steps(F::kLevel1, field) / 2);
    case F::kExperience1:
    case F::kExperience2:
    case F::kExperience3:
      // Right crosses from the first level to the first experience; from there Down keeps to the
      // experience column, again two numbers at a time.
      return to_level1 + "<Right>" + Repeat("<Down>", Steps(F::kExperience1, field) / 2);
    case F::kSpellbook:
      return Repeat("<PgDn>", 4);
    case F::kEquipment:
      return Repeat("<PgDn>", 4) + "<Right>";
    case F::kPortrait:
      return "<End>";
  }
  return "";
}

// Leaves the loop through the exit menu without saving; CurField stays where Esc was pressed.
constexpr std::string_view kLeave = "<Esc>Q";

// Checks the paths that ResultingMoves, FieldRules and ExitMenu start from, so a failure here
// explains failures there.
TEST(EditCharacter, PathsReachTheirFields) {
  for (Start setup : {Start::Plain, Start::Exceptional, Start::StrongMage})
    for (Field field = kFirstField; field <= kLastField; ++field) {
      // Outside the Exceptional setup the loop never stops on this field, so no path can lead to
      // it.
      if (field == F::kExtraStrength && setup != Start::Exceptional) continue;
      SCOPED_TRACE(std::string(Name(setup)) + " field " + std::to_string(Number(field)));
      EditRig rig(setup);
      // kLeave is a string_view and is turned into a string before it can be joined with +.
      rig.Run(PathTo(field) + std::string(kLeave));
      EXPECT_EQ(rig.S.CurField, field);
      EXPECT_EQ(rig.Term.KeysLeft(), 0u);
    }
}

// Special cells of the moves table, beyond the fields.
constexpr Field k4or5 = FieldNumbered(-45);     // ExtraStrength while available, else Intelligence
constexpr Field k4or3 = FieldNumbered(-43);     // ExtraStrength while available, else Strength
constexpr Field k4orStay = FieldNumbered(-40);  // ExtraStrength while available, else ignored
constexpr Field S = FieldNumbered(0);           // the key is ignored: the field stays

// Presses each key once from each field in each setup, with nothing typed, and compares the field
// on which Esc is then pressed. Home and End have no column in the table because they lead to the
// first and last field from everywhere.
TEST(EditCharacter, ResultingMoves) {
  struct Row {
    // The fields after From stand in the same order as the first seven entries of keys below.
    // Moving one means moving the other, since only the index k ties them together.
    Field From, Up, Down, Left, Right, Pgup, Pgdn, Enter;
  };
  // Levels and experiences form two columns: Up and Down stay within a column, Left and Right
  // change between them. Both columns leave to the alignment at the top and to the spellbook at
  // the bottom, but Up from the spellbook leads to the third level, whichever column was used on
  // the way down.
  const Row table[] = {
      {F::kSaveName, F::kPortrait, F::kCharName, S, S, F::kSaveName, F::kStrength, F::kCharName},
      {F::kCharName, F::kSaveName, F::kStrength, S, S, F::kSaveName, F::kStrength, F::kStrength},
      {F::kStrength, F::kCharName, k4or5, S, k4orStay, F::kSaveName, F::kRaceSex, k4or5},
      {F::kExtraStrength, F::kStrength, F::kIntelligence, F::kStrength, S, F::kSaveName,
       F::kRaceSex, F::kIntelligence},
      {F::kIntelligence, k4or3, F::kWisdom, S, S, F::kSaveName, F::kRaceSex, F::kWisdom},
      {F::kWisdom, F::kIntelligence, F::kDexterity, S, S, F::kSaveName, F::kRaceSex, F::kDexterity},
      {F::kDexterity, F::kWisdom, F::kConstitution, S, S, F::kSaveName, F::kRaceSex,
       F::kConstitution},
      {F::kConstitution, F::kDexterity, F::kCharisma, S, S, F::kSaveName, F::kRaceSex,
       F::kCharisma},
      {F::kCharisma, F::kConstitution, F::kMaxHitPoints, S, S, F::kSaveName, F::kRaceSex,
       F::kMaxHitPoints},
      {F::kMaxHitPoints, F::kCharisma, F::kRaceSex, S, S, F::kSaveName, F::kRaceSex, F::kRaceSex},
      {F::kRaceSex, F::kMaxHitPoints, F::kClass, S, S, F::kStrength, F::kLevel1, F::kClass},
      {F::kClass, F::kRaceSex, F::kAlignment, S, S, F::kStrength, F::kLevel1, F::kAlignment},
      {F::kAlignment, F::kClass, F::kLevel1, S, S, F::kStrength, F::kLevel1, F::kLevel1},
      {F::kLevel1, F::kAlignment, F::kLevel2, S, F::kExperience1, F::kRaceSex, F::kSpellbook,
       F::kLevel2},
      {F::kExperience1, F::kAlignment, F::kExperience2, F::kLevel1, S, F::kRaceSex, F::kSpellbook,
       F::kExperience2},
      {F::kLevel2, F::kLevel1, F::kLevel3, S, F::kExperience2, F::kRaceSex, F::kSpellbook,
       F::kLevel3},
      {F::kExperience2, F::kExperience1, F::kExperience3, F::kLevel2, S, F::kRaceSex, F::kSpellbook,
       F::kExperience3},
      {F::kLevel3, F::kLevel2, F::kSpellbook, S, F::kExperience3, F::kRaceSex, F::kSpellbook,
       F::kSpellbook},
      {F::kExperience3, F::kExperience2, F::kSpellbook, F::kLevel3, S, F::kRaceSex, F::kSpellbook,
       F::kSpellbook},
      {F::kSpellbook, F::kLevel3, F::kEquipment, F::kSpellbook, F::kEquipment, F::kLevel1,
       F::kPortrait, F::kEquipment},
      {F::kEquipment, F::kSpellbook, F::kPortrait, F::kSpellbook, F::kPortrait, F::kLevel1,
       F::kPortrait, F::kEquipment},
      {F::kPortrait, F::kEquipment, F::kSaveName, F::kEquipment, S, F::kLevel1, F::kPortrait,
       F::kSaveName},
  };
  const char* const keys[] = {"<Up>",   "<Down>",  "<Left>", "<Right>", "<PgUp>",
                              "<PgDn>", "<Enter>", "<Home>", "<End>"};
  for (Start setup : {Start::Plain, Start::Exceptional, Start::StrongMage}) {
    const bool available = setup == Start::Exceptional;
    for (const Row& row : table) {
      if (row.From == F::kExtraStrength && !available) continue;  // passed over, never current
      // Parallel to keys: the last two entries answer Home and End.
      const Field targets[] = {row.Up,   row.Down,  row.Left,    row.Right, row.Pgup,
                               row.Pgdn, row.Enter, kFirstField, kLastField};
      for (size_t k = 0; k < std::size(keys); ++k) {
        Field expected = targets[k];
        // The special cells become real fields here, before the comparison. For Down from
        // Strength, k4or5 turns into ExtraStrength in the Exceptional setup and into Intelligence
        // in the other two; for Right, k4orStay turns into ExtraStrength or stays on Strength.
        if (expected == S) expected = row.From;
        if (expected == k4or5) expected = available ? F::kExtraStrength : F::kIntelligence;
        if (expected == k4or3) expected = available ? F::kExtraStrength : F::kStrength;
        if (expected == k4orStay) expected = available ? F::kExtraStrength : row.From;
        SCOPED_TRACE(std::string(Name(setup)) + ": " + keys[k] + " from " +
                     std::to_string(Number(row.From)));
        std::string script = PathTo(row.From) + keys[k];
        // Enter on EQUIPMENT opens the backpack editor, which Esc closes.
        if (row.From == F::kEquipment && k == 6) script += "<Esc>";
        // Built anew for each key, since a run leaves its field, its screen and its character
        // behind.
        EditRig rig(setup);
        rig.Run(script + std::string(kLeave));
        EXPECT_EQ(rig.S.CurField, expected);
        EXPECT_EQ(rig.Term.KeysLeft(), 0u);
      }
    }
  }
}

// Shows both bytes, so that a case fails if typing a value changes only one of them.
std::string Pair(const AbilityPair& p) {
  return std::to_string(p.First) + "," + std::to_string(p.Second);
}

// Types into one field, ends the input, and checks the stored value together with the field that
// follows. The cases sit on both sides of a limit: for maximum hit points 32500 is taken and 32501
// refused, for an ability 1 is taken and 0 refused. A leading $ makes the number hexadecimal, so
// "$F" stores 15.
TEST(EditCharacter, FieldRules) {
  using Getter = std::string (*)(const Session&);
  // The getters capture nothing, so they convert to plain function pointers and fit in the table.
  const Getter save_name = [](const Session& s) { return s.SaveNames[0]; };
  const Getter char_name = [](const Session& s) { return s.CharNames[0][0]; };
  const Getter strength = [](const Session& s) { return Pair(s.WorkingCharacter.Strength); };
  const Getter extra = [](const Session& s) { return Pair(s.WorkingCharacter.ExtraStrength); };
  const Getter intelligence = [](const Session& s) {
    return Pair(s.WorkingCharacter.Intelligence);
  };
  const Getter wisdom = [](const Session& s) { return Pair(s.WorkingCharacter.Wisdom); };
  const Getter charisma = [](const Session& s) { return Pair(s.WorkingCharacter.Charisma); };
  const Getter hit_points = [](const Session& s) {
    return std::to_string(s.WorkingCharacter.HitPoints) + "/" +
           std::to_string(s.WorkingCharacter.MaxHitPoints);
  };
  const Getter levels = [](const Session& s) {
    const auto& l = s.WorkingCharacter.Level;
    return std::to_string(l[0]) + "," + std::to_string(l[1]) + "," + std::to_string(l[2]);
  };
  const Getter experience = [](const Session& s) {
    const auto& e = s.WorkingCharacter.Experience;
    return std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]);
  };
  const Getter portrait = [](const Session& s) {
    return std::to_string(s.WorkingCharacter.Portrait);
  };

  struct Case {
    Start Setup;
    // Qualified because the member has the same name as the type.
    morvaken::Field Field;
    const char* Keys;  // typed from the field, ending its input
    Getter Get;
    const char* Value;
    // Tells a refusal from an untouched field. "0<Down>" in Strength is refused and the field runs
    // again, so it stays current; a bare "<Down>" keeps 17,17 as well but moves on to
    // Intelligence.
    morvaken::Field Next;
  };
  const Start P = Start::Plain, X = Start::Exceptional, M = Start::StrongMage;
  // A full name field lets the next character replace the last one: "Bartholome" fills the ten
  // columns, and the w then overwrites the e, giving "Bartholomw". A save name of blanks only
  // counts as no input and keeps the old name, while " Bo" is stored with its blank. ExtraStrength
  // above 100 starts the input over and drops the key that ended it, so "101<Up>75<Down>" stores
  // 75 and goes down.
  const Case cases[] = {
      {P, F::kSaveName, "Lost Keep<Enter>", save_name, "Lost Keep", F::kCharName},
      {P, F::kSaveName, "    <Down>", save_name, "Old Keep", F::kCharName},
      {P, F::kCharName, "Bartholomew<Enter>", char_name, "Bartholomw", F::kStrength},
      {P, F::kCharName, " Bo<Up>", char_name, " Bo", F::kSaveName},
      // The scan drops 127 from a character name, so the field does not take it; a save name does.
      {P, F::kCharName, "Z<127>ed<Enter>", char_name, "Zed", F::kStrength},
      {P, F::kCharName, "<127><Down>", char_name, "Aria", F::kStrength},
      {P, F::kSaveName, "Z<127>ed<Enter>", save_name,
       "Z\x7f"
       "ed",
       F::kCharName},
      {P, F::kStrength, "<Down>", strength, "17,17", F::kIntelligence},
      {P, F::kStrength, "1<Down>", strength, "1,1", F::kIntelligence},
      {P, F::kStrength, "99<Enter>", strength, "99,99", F::kIntelligence},
      {P, F::kStrength, "0<Down>", strength, "17,17", F::kStrength},
      {P, F::kStrength, "1x<Down>", strength, "17,17", F::kStrength},
      {P, F::kStrength, "-5<Down>", strength, "17,17", F::kStrength},
      // Right did not end the input
      {P, F::kStrength, "18<Right>", strength, "18,18", F::kStrength},
      {X, F::kStrength, "<Right>", strength, "18,18", F::kExtraStrength},
      {X, F::kStrength, "17<Right>", strength, "17,17", F::kStrength},  // no longer available
      {X, F::kStrength, "18<Down>", strength, "18,18", F::kExtraStrength},
      {M, F::kStrength, "<Down>", strength, "18,18", F::kIntelligence},
      {M, F::kIntelligence, "<Up>", strength, "18,18", F::kStrength},
      {X, F::kExtraStrength, "100<Down>", extra, "100,100", F::kIntelligence},
      {X, F::kExtraStrength, "0<Up>", extra, "0,0", F::kStrength},
      {X, F::kExtraStrength, "7<Left>", extra, "7,7", F::kStrength},
      {X, F::kExtraStrength, "<Down>", extra, "50,50", F::kIntelligence},
      {X, F::kExtraStrength, "x<Down>", extra, "50,50", F::kExtraStrength},
      // restarts; the Up is dropped
      {X, F::kExtraStrength, "101<Up>75<Down>", extra, "75,75", F::kIntelligence},
      // restarts; even Esc is dropped
      {X, F::kExtraStrength, "256<Esc>9<Down>", extra, "9,9", F::kIntelligence},
      {X, F::kExtraStrength, "-1<Down>", extra, "50,50", F::kExtraStrength},
      {X, F::kExtraStrength, "12<Esc>", extra, "12,12", F::kExtraStrength},
      {P, F::kIntelligence, "$0<Down>", intelligence, "11,11", F::kIntelligence},
      {P, F::kWisdom, "+5<Down>", wisdom, "5,5", F::kDexterity},
      {P, F::kWisdom, " 5<Down>", wisdom, "5,5", F::kDexterity},
      {P, F::kWisdom, "12<Esc>", wisdom, "12,12", F::kWisdom},
      {P, F::kWisdom, "0<Esc>", wisdom, "11,11", F::kWisdom},
      {P, F::kCharisma, "$F<Down>", charisma, "15,15", F::kMaxHitPoints},
      {P, F::kMaxHitPoints, "32500<Down>", hit_points, "32500/32500", F::kRaceSex},
      {P, F::kMaxHitPoints, "0<Enter>", hit_points, "0/0", F::kRaceSex},
      {P, F::kMaxHitPoints, "32501<Down>", hit_points, "40/850", F::kMaxHitPoints},
      {P, F::kMaxHitPoints, "-1<Down>", hit_points, "40/850", F::kMaxHitPoints},
      {P, F::kLevel1, "-0<Down>", levels, "0,6,7", F::kLevel2},
      {P, F::kLevel1, "9<Right>", levels, "9,6,7", F::kExperience1},
      {P, F::kLevel2, "99<Up>", levels, "5,99,7", F::kLevel1},
      // a refusal suppresses the column step
      {P, F::kLevel3, "1x<Down>", levels, "5,6,7", F::kLevel3},
      {P, F::kLevel3, "12<Down>", levels, "5,6,12", F::kSpellbook},
      {P, F::kExperience1, "999999999<Down>", experience, "999999999,2000,3000", F::kExperience2},
      {P, F::kExperience1, "-1<Down>", experience, "1000,2000,3000", F::kExperience1},
      {P, F::kExperience2, "$7FFFFFFF<Up>", experience, "1000,2147483647,3000", F::kExperience1},
      {P, F::kExperience3, "0<Left>", experience, "1000,2000,0", F::kLevel3},
      {P, F::kExperience3, "5<Down>", experience, "1000,2000,5", F::kSpellbook},
      {P, F::kPortrait, "255<Enter>", portrait, "255", F::kSaveName},
      {P, F::kPortrait, "$FF<Left>", portrait, "255", F::kEquipment},
      {P, F::kPortrait, "256<Down>", portrait, "3", F::kPortrait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.Setup)) + " field " + std::to_string(Number(c.Field)) + ": " +
                 c.Keys);
    EditRig rig(c.Setup);
    const std::string keys = c.Keys;
    // An input ended by Esc has already opened the exit menu.
    const bool menu_open = keys.ends_with("<Esc>");
    // With the menu already open, the Esc in kLeave would mean "continue", and the Q after it
    // would be typed into the field instead of leaving the loop.
    rig.Run(PathTo(c.Field) + keys + (menu_open ? "Q" : std::string(kLeave)));
    EXPECT_EQ(c.Get(rig.S), c.Value);
    EXPECT_EQ(rig.S.CurField, c.Next);
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
  }
}

// The two Strength bytes may differ in a file; only the second, the shown one, decides whether
// the character has exceptional strength.
TEST(EditCharacter, ExtraStrengthFollowsTheShownStrengthByte) {
  struct Case {
    AbilityPair Strength;
    int Cls;
    const char* Keys;  // from the saved-game name
    Field Next;
    const char* Row5;  // columns 18..24 of the sheet before editing
  };
  // The pairs are mirrored: {17, 18} shows 18 and leads to ExtraStrength, {18, 17} shows 17 and
  // passes it over. In the long scripts the second PgDn reaches race and sex, six Ups lead to
  // Intelligence, and the seventh makes the choice under test. The last case has the right byte
  // but the wrong class.
  const Case cases[] = {
      {{17, 18}, 0, "<PgDn><Right>", F::kExtraStrength, "18/50  "},
      {{17, 18}, 0, "<PgDn><Down>", F::kExtraStrength, "18/50  "},
      {{17, 18}, 0, "<PgDn><Enter>", F::kExtraStrength, "18/50  "},
      // Up from Intelligence, after coming back from field 11.
      {{17, 18}, 13, "<PgDn><PgDn><Up><Up><Up><Up><Up><Up><Up>", F::kExtraStrength, "18/50  "},
      {{18, 17}, 0, "<PgDn><Right>", F::kStrength, "17     "},
      {{18, 17}, 0, "<PgDn><Down>", F::kIntelligence, "17     "},
      {{18, 17}, 0, "<PgDn><PgDn><Up><Up><Up><Up><Up><Up><Up>", F::kStrength, "17     "},
      {{17, 18}, 4, "<PgDn><Down>", F::kIntelligence, "18/50  "},  // shown, but a cleric has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Strength.First) + "/" + std::to_string(c.Strength.Second) +
                 " class " + std::to_string(c.Cls) + ": " + c.Keys);
    EditRig rig;
    // Replaces the 17 and the class the rig set; the sheet is drawn again below so that the screen
    // agrees with them.
    rig.S.WorkingCharacter.Strength = c.Strength;
    rig.S.WorkingCharacter.Class = static_cast<uint8_t>(c.Cls);
    ShowCharacterSheet(rig.S);
    // Read before the loop runs, because passing over ExtraStrength blanks the mark, as it does
    // for class 4.
    EXPECT_EQ(rig.Row(5, 18, 24), c.Row5);
    rig.Run(std::string(c.Keys) + std::string(kLeave));
    EXPECT_EQ(rig.S.CurField, c.Next);
    // A typed ability sets both bytes, so a field that stored its shown value on the way through
    // would turn {17, 18} into {18, 18}.
    EXPECT_EQ(rig.S.WorkingCharacter.Strength, c.Strength) << "nothing was typed";
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
  }
}

// Compares the screen after the loop has ended. The expected texts carry trailing blanks on
// purpose: they reach past the new value and catch characters left over from a longer one.
TEST(EditCharacter, RedrawsWhatAFieldChanges) {
  struct Case {
    const char* What;
    // A null Setup keeps the character and the sheet as the rig made them.
    void (*Setup)(Session&);
    const char* Keys;
    int Row, From, To;
    const char* Text;
  };
  const Case cases[] = {
      {"maximum hit points set both numbers", nullptr, "<PgDn><PgDn><Up>32500<Down>", 11, 18, 33,
       "32500 of 32500  "},
      // A refused text stays where it was typed, as in any other field.
      {"refused maximum hit points stay as typed", nullptr, "<PgDn><PgDn><Up>abc", 11, 18, 33,
       "   40 of abc    "},
      {"... until the field runs again", nullptr, "<PgDn><PgDn><Up>abc<Down>", 11, 18, 33,
       "   40 of 850    "},
      {"a refused strength stays as typed beside the mark",
       [](Session& s) {
         // The rig's class 0 with Strength 18 makes the mark part of the line. Typing ab covers
         // only the two digits, so "/50" stays beside it.
         s.WorkingCharacter.Strength = {18, 18};
       },
       "<PgDn>ab", 5, 18, 24, "ab/50  "},
      {"a refused level stays as typed", nullptr, "<PgDn><PgDn><PgDn>ab", 18, 14, 16, "ab "},
      {"a refused maximum over a longer one leaves no digit of it",
       [](Session& s) { s.WorkingCharacter.MaxHitPoints = -10000; }, "<PgDn><PgDn><Up>abc", 11, 18,
       33, "   40 of -10000 "},
      {"... nor over six-column hit points",
       [](Session& s) { s.WorkingCharacter.HitPoints = -10000; }, "<PgDn><PgDn><Up>abc", 11, 18, 32,
       "-10000 of 850  "},
      {"a long old line leaves no tail",
       [](Session& s) {
         // The old line "-10000 of -1000" takes 15 columns and the new one, "    7 of 7", only 10,
         // so five columns have to be blanked.
         s.WorkingCharacter.HitPoints = -10000;
         s.WorkingCharacter.MaxHitPoints = -1000;
       },
       "<PgDn><PgDn><Up>7<Down>", 11, 18, 34, "    7 of 7       "},
      {"passing over ExtraStrength blanks the mark",
       [](Session& s) {
         // Class 4 shows the mark for 18 but cannot edit it. Down goes on to Intelligence, and
         // "/50" disappears although nothing was typed.
         s.WorkingCharacter.Strength = {18, 18};
         s.WorkingCharacter.Class = 4;
       },
       "<PgDn><Down>", 5, 18, 24, "18     "},
      {"a fighter's strength typed to 18 gains the mark", nullptr, "<PgDn>18<Down>", 5, 18, 24,
       "18/50  "},
      {"a strength that is no longer 18 loses the mark",
       [](Session& s) {
         // Starts with the mark on screen; 17 both removes it and makes Down skip ExtraStrength.
         s.WorkingCharacter.Strength = {18, 18};
       },
       "<PgDn>17<Down>", 5, 18, 24, "17     "},
      // Values only a save holds, longer than their fields: shown whole, covered by nothing.
      {"a three-digit strength keeps its last digit",
       [](Session& s) {
         // Typing stops at two digits, so 150 can only be set directly. Running the field without
         // input must not cut it to "15".
         s.WorkingCharacter.Strength = {150, 150};
       },
       "<PgDn><Down>", 5, 18, 24, "150    "},
      {"... and from three digits to two leaves no tail",
       [](Session& s) {
         // Here 17 replaces three digits, and the old 0 in the third column has to be blanked.
         s.WorkingCharacter.Strength = {150, 150};
       },
       "<PgDn>17<Down>", 5, 18, 24, "17     "},
      {"a ten-character experience typed in hex shows whole",
       [](Session& s) { s.WorkingCharacter.Experience[1] = 2147483647; },
       "<PgDn><PgDn><PgDn><Right><Down>$7FFFFFFF<Up>", 19, 20, 30, "2147483647 "},
      {"a ten-character experience replaced by one digit leaves no tail",
       [](Session& s) { s.WorkingCharacter.Experience[0] = 2000000000; },
       "<PgDn><PgDn><PgDn><Right>5<Down>", 18, 20, 30, "5          "},
      {"a three-digit level replaced leaves no tail",
       [](Session& s) { s.WorkingCharacter.Level[0] = 255; }, "<PgDn><PgDn><PgDn>7<Down>", 18, 14,
       19, "7     "},
      {"after six-column hit points the field leaves \" of \" whole",
       [](Session& s) { s.WorkingCharacter.HitPoints = -10000; }, "<PgDn><PgDn><Up><Down>", 11, 18,
       32, "-10000 of 850  "},
      {"portrait padded to three", nullptr, "<End>7<Down>", 23, 29, 43, "PORTRAIT : 7   "},
      {"refused portrait shows the stored one", nullptr, "<End>300<Down>", 23, 29, 43,
       "PORTRAIT : 3   "},
      {"a choice field keeps a byte beyond its table",
       [](Session& s) { s.WorkingCharacter.RaceSex = 200; }, "<PgDn><PgDn><Down>", 13, 15, 30,
       "Unknown (200)   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EditRig rig;
    // The rig has already drawn its sheet, so a changed character needs a second drawing before
    // the keys are read.
    if (c.Setup) {
      c.Setup(rig.S);
      ShowCharacterSheet(rig.S);
    }
    // Kept for the comparison after the run: no case types a new race or sex, so even the byte
    // 200, which has no name in the table, must come through unchanged.
    const uint8_t race_sex = rig.S.WorkingCharacter.RaceSex;
    rig.Run(std::string(c.Keys) + std::string(kLeave));
    // The exit menu's frame is still on screen from column 45 on; the ranges in the table end at
    // column 43 or before, so it cannot cover what is compared.
    EXPECT_EQ(rig.Row(c.Row, c.From, c.To), c.Text);
    // The line must stand in the sheet's colours, 7 on 1, even where a refused text such as ab was
    // left.
    EXPECT_EQ(rig.S.Con.At(c.From, c.Row).Fg, 7);
    EXPECT_EQ(rig.S.Con.At(c.From, c.Row).Bg, 1);
    EXPECT_EQ(rig.S.WorkingCharacter.RaceSex, race_sex);
  }
}

// Opens the menu from Wisdom and checks the flag the loop leaves behind, then the look of the
// menu. CurField must still be Wisdom in each case, since neither an answer nor a return to
// editing moves the field.
TEST(EditCharacter, ExitMenu) {
  struct Case {
    const char* Keys;  // from Wisdom, where Esc opens the menu
    bool Preset;       // SaveOnExit before the call
    bool Save;
  };
  // In the long script the menu ignores x, 1 and Enter, and Esc returns to Wisdom. There c is
  // ordinary input, the next Esc opens the menu again, and S saves. In the same way
  // "<Esc><Esc><Esc>S" opens, continues, opens and saves.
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
    SCOPED_TRACE(c.Keys);
    EditRig rig;
    // Set to true in two cases: with Q it shows that the flag is cleared, not just left alone.
    rig.S.SaveOnExit = c.Preset;
    rig.Run(PathTo(F::kWisdom) + c.Keys);
    EXPECT_EQ(rig.S.SaveOnExit, c.Save);
    EXPECT_EQ(rig.S.CurField, F::kWisdom);
    // The last key read stays the menu's letter: nothing is left in s.Key to steer the caller.
    EXPECT_EQ(rig.S.Key.LastKey, std::string_view(c.Keys).back());
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
  }

  EditRig rig;
  rig.Run("<Esc>Q");
  const Console& con = rig.S.Con;
  // The frame runs from column 45, row 6 to column 80, row 24, drawn in colour 9 on 0 with a blank
  // interior.
  EXPECT_EQ(con.At(45, 6), (Cell{201, 9, 0, false}));
  EXPECT_EQ(con.At(80, 24), (Cell{188, 9, 0, false}));
  EXPECT_EQ(con.At(60, 12), (Cell{' ', 9, 0, false}));
  const char* lines[] = {"Save and exit this character", "Quit without saving changes",
                         "Continue editing this character"};
  for (int i = 0; i < 3; ++i) {
    const std::string line = lines[i];
    // The last column is included, hence 46 plus the length: the first line has 28 characters and
    // fills columns 47 to 74.
    EXPECT_EQ(rig.Row(20 + i, 47, 46 + static_cast<int>(line.size())), line);
    // The first letter, which is also the key to press, stands out in colour 15; the rest of the
    // line keeps the frame's colour 9.
    EXPECT_EQ(con.At(47, 20 + i), (Cell{static_cast<uint8_t>(line[0]), 15, 0, false}));
    EXPECT_EQ(con.At(48, 20 + i), (Cell{static_cast<uint8_t>(line[1]), 9, 0, false}));
  }
}

// The menu gives the choice and leaves SaveOnExit to the editing loop.
TEST(EditCharacter, ExitMenuGivesTheChoice) {
  struct Case {
    const char* Keys;
    StoreChoice Choice;
  };
  const Case cases[] = {
      {"S", StoreChoice::kStore},       {"s", StoreChoice::kStore},
      {"Q", StoreChoice::kQuit},        {"x1<Enter>q", StoreChoice::kQuit},
      {"C", StoreChoice::kContinue},    {"<Esc>", StoreChoice::kContinue},
      {"<Up>", StoreChoice::kContinue},
  };
  for (const Case& c : cases) {
    // Both starting values are tried, because a menu that wrote the flag could happen to write the
    // value it already had.
    for (bool preset : {false, true}) {
      SCOPED_TRACE(std::string(c.Keys) + (preset ? " after a save" : ""));
      EditRig rig;
      rig.S.SaveOnExit = preset;
      // Only queues the keys. ExitMenu is called directly below, so no Esc is needed to open it,
      // and an Esc in the table is already an answer.
      rig.Keys(c.Keys);
      const StoreCheck check = ExitMenu(rig.S);
      EXPECT_EQ(check.Choice, c.Choice);
      EXPECT_EQ(rig.S.SaveOnExit, preset);
      // The check carries an opened store exactly when the choice is to save; for quit and
      // continue it is null.
      EXPECT_EQ(check.Store != nullptr, c.Choice == StoreChoice::kStore);
      EXPECT_EQ(rig.Term.KeysLeft(), 0u);
    }
  }
}

TEST(EditCharacter, EquipmentEnterOpensTheBackpackEditor) {
  EditRig rig;
  // "1" goes into the first digit of slot 0; the window's Esc does not reach the exit menu.
  rig.Run(PathTo(F::kEquipment) + "<Enter>1<Esc>" + std::string(kLeave));
  // The digit typed first is the highest of four hexadecimal digits, so 1 becomes 0x1000 and the
  // three digits below it stay 0.
  EXPECT_EQ(rig.S.Backpack[0], 0x1000);
  EXPECT_EQ(rig.S.CurField, F::kEquipment);
  EXPECT_EQ(rig.Term.KeysLeft(), 0u);
}

// Uses one rig for both runs on purpose: the second call finds CurField on the last field and has
// to go back to the first by itself.
TEST(EditCharacter, EveryCallStartsOnTheSavedGameName) {
  EditRig rig;
  rig.Run("<End>" + std::string(kLeave));
  // Without this the second check could pass on a field that never left the start.
  ASSERT_EQ(rig.S.CurField, kLastField);
  rig.Run(std::string(kLeave));
  EXPECT_EQ(rig.S.CurField, kFirstField);
}

}  // namespace
}  // namespace morvaken
