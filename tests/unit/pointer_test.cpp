// The pointer: click targets beside the cells, how ReadKeyPress resolves a pointer event through
// them, and what a click does on each screen, against what the keys that reach the same place do.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_cycle.h"
#include "editor/edit_character.h"
#include "editor/equipment.h"
#include "editor/fields.h"
#include "editor/sheet.h"
#include "picker/picker.h"
#include "save_fixture.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using fixture::SaveFixture;
using fixture::TempDir;
using A = Pointer::Action;

// Scripts of clicks, double clicks, wheel turns and keys are fed to a scripted terminal, and what
// the program does with them is compared with what the matching keys do. The tests climb in
// layers: targets marked on a Console, ReadKeyPress turning an event into a key or a pointed-at
// place, then the picker, the sheet with its windows, and whole load-to-store cycles. Each rig
// builds its own session, and where needed a temporary save directory, so no case inherits a
// cursor or an earlier press. Click, ClickCell and Join write the script text. A script that runs
// out throws ScriptExhausted, which the sheet tests take as the normal end and the cycle tests as
// a failure.
constexpr Place FieldAt(Field f) {
  return {Place::Kind::kField, static_cast<uint8_t>(Number(f)), 0};
}

// ---- The target layer -----------------------------------------------------------------------

TEST(ClickTargets, MarkingReplacesWhatIsBeneathAndClearingTakesItAway) {
  Console con;
  con.Mark(1, 1, 10, 5, KeyTarget('A'));
  con.Mark(5, 3, 20, 8, PlaceTarget(FieldAt(Field::kWisdom)));  // drawn later: on top
  // Corners are inclusive, and the two marks share columns 5 to 10 of rows 3 to 5. Column 4 lies
  // just outside the second mark, column 5 just inside it, and (10,1) is above its top row.
  EXPECT_EQ(con.TargetAt(4, 3), KeyTarget('A'));
  EXPECT_EQ(con.TargetAt(5, 3), PlaceTarget(FieldAt(Field::kWisdom)));
  EXPECT_EQ(con.TargetAt(10, 1), KeyTarget('A'));
  EXPECT_TRUE(con.TargetAt(11, 1).Empty());
  EXPECT_TRUE(con.TargetAt(0, 1).Empty());
  EXPECT_TRUE(con.TargetAt(81, 25).Empty());
  // Off the screen is dropped, not wrapped.
  con.Mark(75, 25, 90, 30, ExtendedTarget(keys::kUp));
  // Column 80 of row 25 is the last cell of the screen, so the mark must be cut there and still
  // cover it; column 74 is one left of where the mark starts.
  EXPECT_EQ(con.TargetAt(80, 25), ExtendedTarget(keys::kUp));
  EXPECT_TRUE(con.TargetAt(74, 25).Empty());

  // A frame covers what was beneath it.
  DrawFrame(con, 8, 2, 12, 4);
  // The frame spans columns 8 to 12 and rows 2 to 4. (8,2) is its corner and (10,3) its inside, so
  // both border and interior lose their targets, while the cells one column to either side keep
  // theirs.
  EXPECT_TRUE(con.TargetAt(8, 2).Empty());
  EXPECT_TRUE(con.TargetAt(10, 3).Empty());
  EXPECT_EQ(con.TargetAt(7, 2), KeyTarget('A'));
  EXPECT_EQ(con.TargetAt(13, 4), PlaceTarget(FieldAt(Field::kWisdom)));

  // Clearing a window clears only its targets, and counts as a change of screen.
  const unsigned before = con.ClearCount();
  // The window's right edge, column 6, cuts through the second mark, which spans columns 5 to 20.
  // Clearing must therefore take (5,3) and leave (7,5), although both belonged to one Mark call.
  con.Window(1, 1, 6, 25);
  con.ClrScr();
  // ClrScr works within the current window, so the full screen has to be set again before the last
  // clear can reach (7,5) and (80,25).
  con.Window(1, 1, Console::kCols, Console::kRows);
  // Exactly one more: setting the window twice must not count as a change of screen, since
  // ReadKeyPress drops a repeated press after such a change.
  EXPECT_EQ(con.ClearCount(), before + 1);
  EXPECT_TRUE(con.TargetAt(5, 3).Empty());
  EXPECT_EQ(con.TargetAt(7, 5), PlaceTarget(FieldAt(Field::kWisdom)));
  con.ClrScr();
  EXPECT_TRUE(con.TargetAt(7, 5).Empty());
  EXPECT_TRUE(con.TargetAt(80, 25).Empty());
}

TEST(ClickTargets, ACopyOfTheConsoleHasTheTargetsOfThatMomentAndKeepsThem) {
  Console con;
  con.Mark(1, 1, 5, 1, KeyTarget('A'));
  const Console shown = con;  // as a terminal keeps what it showed
  Console other = con;
  // Both the original and a copy are changed after copying. Targets shared between consoles would
  // show up in either direction: 'B' in shown or other, or the unmarked cells 4 and 5 in con.
  con.Mark(1, 1, 2, 1, KeyTarget('B'));
  other.Unmark(4, 1, 5, 1);
  EXPECT_EQ(shown.TargetAt(1, 1), KeyTarget('A'));
  EXPECT_EQ(shown.TargetAt(5, 1), KeyTarget('A'));
  EXPECT_EQ(con.TargetAt(1, 1), KeyTarget('B'));
  EXPECT_EQ(con.TargetAt(5, 1), KeyTarget('A'));
  EXPECT_EQ(other.TargetAt(1, 1), KeyTarget('A'));
  EXPECT_TRUE(other.TargetAt(5, 1).Empty());
  // Clearing the original is tried as well as marking it, because it removes targets over the
  // whole window at once and must still not reach the copy.
  con.ClrScr();
  EXPECT_TRUE(con.TargetAt(3, 1).Empty());
  EXPECT_EQ(shown.TargetAt(3, 1), KeyTarget('A'));
}

TEST(ClickTargets, TheCellsAreTheSameWithAndWithoutTargets) {
  Console plain, marked;
  for (Console* con : {&plain, &marked}) {
    con->GotoXY(3, 3);
    con->Write("SPELLBOOK");
  }
  // Columns 3 to 11 are exactly the nine letters written above, so any effect of a mark on
  // characters or colours would fall on cells that have content.
  marked.Mark(3, 3, 11, 3, PlaceTarget(FieldAt(Field::kSpellbook)));
  // ASSERT_EQ leaves the test at the first differing cell, so one fault does not print a line for
  // each cell of the screen.
  for (int row = 1; row <= Console::kRows; ++row)
    for (int col = 1; col <= Console::kCols; ++col)
      ASSERT_EQ(plain.At(col, row), marked.At(col, row)) << col << "," << row;
}

// ---- ReadKeyPress -----------------------------------------------------------------------------

// A screen with a key target 'S' over columns 10..20 of row 5, a field place over columns 30..40,
// and nothing elsewhere.
struct FunnelRig {
  // Declared before Scr, which is built on it: members are initialised in the order they are
  // declared.
  ScriptedTerminal Term;
  Screen Scr{Term};
  FunnelRig() {
    Scr.Con.Mark(10, 5, 20, 5, KeyTarget('S'));
    Scr.Con.Mark(30, 5, 40, 5, PlaceTarget(FieldAt(Field::kClass)));
  }
  // Returns a copy of the key, so a caller can blank its coordinates without touching the screen's
  // own state.
  KeyPress Read() {
    ReadKeyPress(Scr);
    return Scr.Key;
  }
};

struct FunnelCase {
  const char* What;
  std::string_view Script;
  bool ClearAfterFirst;  // the first input's action clears the screen
  // Its length also sets how many reads the test makes, so events that must be passed over have no
  // entry here.
  std::vector<KeyPress> Want;
};

// The expected key carries the coordinates 0,0; the test sets those of the key it got to 0 as well
// before comparing.
KeyPress PointedAt(Place p, A what) {
  KeyPress k = PointerKey(what, 0, 0);
  k.Pointed = p;
  return k;
}

TEST(ReadKeyPress, ResolvesAPointerEventByTheTargetUnderIt) {
  const KeyPress s_key = CharacterKey('S');
  const KeyPress x_key = CharacterKey('x');
  // Repeats are judged by cell, not by target: after a click on 12,5 a double at 12,5 gives
  // nothing, but one at 13,5 gives S again, though both cells belong to the same target. Without a
  // screen change, a plain second click is a new one; after a change, any further press on the
  // same cell is dropped until something else comes in, so click, click, double, x gives just S
  // and x.
  const FunnelCase cases[] = {
      {"a key target is its key", "<Click 15,5>", false, {s_key}},
      {"a click on nothing reads on", "<Click 25,5><Click 15,6>x", false, {x_key}},
      {"the wheel is Up and Down",
       "<WheelUp><WheelDown>",
       false,
       {ExtendedKey(keys::kUp), ExtendedKey(keys::kDown)}},
      {"a lone double click on a key is its key", "<Double 12,5>", false, {s_key}},
      {"a double click's second press does not give the key again",
       "<Click 12,5><Double 12,5>x",
       false,
       {s_key, x_key}},
      {"a double click elsewhere than the click is one of its own",
       "<Click 12,5><Double 13,5>",
       false,
       {s_key, s_key}},
      {"a key between the presses: a new click",
       "<Click 12,5>x<Double 12,5>",
       false,
       {s_key, x_key, s_key}},
      {"after the screen changed, the second press is dropped",
       "<Click 12,5><Double 12,5>x",
       true,
       {s_key, x_key}},
      {"so is a second plain click on the same cell",
       "<Click 12,5><Click 12,5>x",
       true,
       {s_key, x_key}},
      {"and a third press of the gesture",
       "<Click 12,5><Click 12,5><Double 12,5>x",
       true,
       {s_key, x_key}},
      {"a click elsewhere after the change is taken",
       "<Click 12,5><Click 14,5>",
       true,
       {s_key, s_key}},
      {"a place comes back pointed at",
       "<Click 35,5>",
       false,
       {PointedAt(FieldAt(Field::kClass), A::kClick)}},
      {"a double click on a place keeps telling it",
       "<Click 35,5><Double 35,5>",
       false,
       {PointedAt(FieldAt(Field::kClass), A::kClick),
        PointedAt(FieldAt(Field::kClass), A::kDoubleClick)}},
  };
  for (const FunnelCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A new rig for each case, since the press remembered from one script would otherwise decide
    // how the first press of the next is taken.
    FunnelRig rig;
    FeedKeys(rig.Term, c.Script);
    for (size_t i = 0; i < c.Want.size(); ++i) {
      KeyPress got = rig.Read();
      if (got.IsPointed()) got.Point.Column = got.Point.Row = 0;  // screens do not look there
      EXPECT_EQ(got, c.Want[i]) << "input " << i;
      if (i == 0 && c.ClearAfterFirst) {
        // The first input led to another screen, with a key at the same place.
        rig.Scr.Con.ClrScr();
        // The same target is put back on purpose. Without it the second press would land on an
        // empty cell and be passed over anyway, and the case would not show that the repeat was
        // recognised.
        rig.Scr.Con.Mark(10, 5, 20, 5, KeyTarget('S'));
      }
    }
    // Passed-over events must have been read, not left waiting for the next screen.
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
  }
}

TEST(ReadKeyPress, ShowsTheScreenOnceWhateverPointerEventsItPassesOver) {
  FunnelRig rig;
  FeedKeys(rig.Term, "<Click 1,1><Click 2,2><Click 3,3>x");
  rig.Read();
  // The three clicks hit empty cells, so a single ReadKeyPress call reads four inputs. Showing the
  // screen again for each would give 4 here.
  EXPECT_EQ(rig.Term.ShowCount(), 1);
  EXPECT_EQ(rig.Scr.Key, CharacterKey('x'));
}

// ---- The picker -------------------------------------------------------------------------------

struct SaveRow {
  // Names the save file and also goes into its members' names: slot 3 of save 2 is "M23", so names
  // differ between saves.
  int N;
  std::string Name;  // empty: a present save with a blank name
  std::string Party = "xxxxxx";
};

struct PickerRig : SessionRig<> {
  TempDir Dir;
  // Saves left out of the list get no file, which is how a case asks for a missing save. Party
  // needs one character per slot, as it is indexed up to kPartySlots; a '.' leaves that slot
  // empty.
  PickerRig(const std::vector<SaveRow>& saves, int save, int slot) {
    for (const SaveRow& row : saves) {
      SaveFixture f;
      f.SaveName(row.Name);
      for (int k = 0; k < kPartySlots; ++k)
        if (row.Party[static_cast<size_t>(k)] != '.')
          f.Member(k, std::string("M").append(std::to_string(10 * row.N + k)));
      f.WriteTo(Dir.Path(), row.N);
    }
    // The directory and the cursor must be in place before PickCharacter runs, as the picker
    // starts from them.
    S.SaveDir = Dir.Path();
    S.CurSave = save;
    S.CurChar = slot;
  }
};

// Where the grid puts save i's cells and title box.
int CellColumn(int save) {
  // Save 0 starts at column 2, save 1 at 13 and save 5 at 57; column 12, between the first two, is
  // a grid line.
  return 11 * save + 2;
}
// Slots lie on even rows, 14 for the first and 24 for the sixth, and the odd rows between them are
// lines, such as row 15.
int CellRow(int slot) {
  return 2 * slot + 14;
}
std::string Click(int column, int row, bool twice = false) {
  // Click(5, 7, true) gives "<Double 5,7>". A real double click is written as a click followed by
  // this, since it stands for the second press alone.
  std::string out = twice ? "<Double " : "<Click ";
  out += std::to_string(column);
  out += ',';
  out += std::to_string(row);
  out += '>';
  return out;
}
// Scripts joined (appending: GCC 12 warns falsely about a literal put before a string).
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}
std::string ClickCell(int save, int slot, bool twice = false) {
  // Three columns in keeps the click off the cell's edge: save 4, slot 3 gives column 49, row 20.
  return Click(CellColumn(save) + 3, CellRow(slot), twice);
}

struct PickerClickCase {
  const char* What;
  std::vector<SaveRow> Saves;
  int Save, Slot;  // cursor on entry
  std::string Script;
  int WantSave, WantSlot;
  bool Opens;  // the picker ends with Enter (else the Esc after the script ends it)
};

// A click on a cell moves the cursor, and a click on the cell already highlighted opens it, so two
// plain clicks open just as one double click does. Title boxes move between saves but do not open.
TEST(PickerClicks, MoveOnlyWhereTheKeysGoAndOpenAsEnter) {
  const std::vector<SaveRow> all = {{0, "Zero"},  {1, "One"},  {2, "Two"},
                                    {3, "Three"}, {4, "Four"}, {5, "Five"}};
  // Save 0 has its fifth and sixth slots empty, so its sixth row cannot be reached; save 5 has a
  // sixth member and can be. Going from save 5, row 5 to save 0 by its title therefore lands on
  // row 4. Save 2 is present with a blank name, and saves 1, 3 and 4 have no file.
  const std::vector<SaveRow> gaps = {{0, "Zero", "xxxx.."}, {2, ""}, {5, "Five", "xxxx.x"}};
  const PickerClickCase cases[] = {
      {"a cell: the cursor goes there", all, 0, 0, ClickCell(2, 3), 2, 3, false},
      {"the wide last column, right of column 67", all, 0, 0, Click(72, CellRow(1)), 5, 1, false},
      {"the highlighted cell opens", all, 1, 2, ClickCell(1, 2), 1, 2, true},
      {"a click, then a click on it again, opens", all, 0, 0, ClickCell(3, 4) + ClickCell(3, 4), 3,
       4, true},
      {"a double click opens a cell", all, 0, 0, ClickCell(4, 0, true), 4, 0, true},
      {"an empty cell is reachable and opens", gaps, 0, 0, ClickCell(0, 4, true), 0, 4, true},
      {"no sixth row where the fifth and sixth are empty", gaps, 0, 1, ClickCell(0, 5), 0, 1,
       false},
      {"nor by a double click", gaps, 0, 1, ClickCell(0, 5, true), 0, 1, false},
      {"a sixth row with a character is reachable", gaps, 0, 0, ClickCell(5, 5), 5, 5, false},
      {"no save with a blank name", gaps, 0, 0, ClickCell(2, 1, true), 0, 0, false},
      {"no missing save", gaps, 0, 0, ClickCell(3, 1) + ClickCell(1, 1, true), 0, 0, false},
      {"a column line is nothing", all, 0, 0, Click(12, CellRow(2)), 0, 0, false},
      {"a row line is nothing", all, 0, 0, Click(30, 15), 0, 0, false},
      {"the help box is nothing", all, 0, 0, Click(60, 3), 0, 0, false},
      {"a title box selects its save, keeping the row", all, 0, 3, Click(30, 6), 2, 3, false},
      {"the title box drawn last wins where they overlap", all, 0, 0, Click(20, 4), 1, 0, false},
      {"above the next box, the box beneath", all, 3, 0, Click(20, 2), 0, 0, false},
      {"the next box's left edge is its own", all, 0, 0, Click(12, 3), 1, 0, false},
      {"a box's left edge, left of the next", all, 3, 0, Click(11, 3), 0, 0, false},
      {"the last box", all, 0, 0, Click(70, 12), 5, 0, false},
      {"a title box never opens", all, 1, 0, Click(20, 4) + Click(20, 4, true), 1, 0, false},
      {"a title box of a blank save does nothing", gaps, 0, 0, Click(30, 6), 0, 0, false},
      // From above it, where the loop's own skip over blank saves would not lead back.
      {"... nor from a save beyond it", gaps, 5, 1, Click(30, 6), 5, 1, false},
      {"a title keeps the sixth-row rule", gaps, 5, 5, Click(5, 5), 0, 4, false},
      {"the wheel moves as Up and Down", all, 2, 2, "<WheelDown><WheelDown><WheelUp>", 2, 3, false},
  };
  for (const PickerClickCase& c : cases) {
    SCOPED_TRACE(c.What);
    PickerRig rig(c.Saves, c.Save, c.Slot);
    // The added Esc ends the picker in the cases where no click opened a cell.
    rig.Keys(c.Script).Keys("<Esc>");
    const PickerChoice choice = PickCharacter(rig.S);
    EXPECT_EQ(rig.S.CurSave, c.WantSave);
    EXPECT_EQ(rig.S.CurChar, c.WantSlot);
    EXPECT_EQ(choice, c.Opens ? PickerChoice::kOpen : PickerChoice::kLeave);
    // One input left means the picker returned at the click itself, before it could read the Esc.
    EXPECT_EQ(rig.Term.KeysLeft(), c.Opens ? 1u : 0u);
  }
}

// ---- The sheet and its windows ----------------------------------------------------------------

struct SheetRig : SessionRig<> {
  TempDir Dir;  // "S" opens the save: one whose head is the (all-zero) SaveImageAsRead
  // With exceptional set, strength is 18 and the sheet shows "18/50" for class 0; without it,
  // strength is 17 and the mark is hidden.
  explicit SheetRig(bool exceptional = false, uint8_t cls = 0) {
    SaveFixture().WriteTo(Dir.Path(), 0);
    S.SaveDir = Dir.Path();
    S.SaveNames[0] = "Old Keep";
    S.CharNames[0][0] = "Aria";
    Character& c = S.WorkingCharacter;
    c.Strength = exceptional ? AbilityPair{18, 18} : AbilityPair{17, 17};
    // Set even when strength is 17, so that typing 18 can bring up "18/50" without the percentage
    // being typed.
    c.ExtraStrength = {50, 50};
    c.Intelligence = c.Wisdom = c.Dexterity = c.Constitution = c.Charisma = {11, 11};
    // Differs from the maximum, so a test can tell whether a typed maximum was copied to both
    // numbers.
    c.HitPoints = 40;
    c.MaxHitPoints = 850;
    c.Class = cls;
    c.Portrait = 3;
    c.Level = {5, 6, 7};
    c.Experience = {1000, 2000, 3000};
    // The sheet is drawn here, so its targets can be looked up without running the editing loop.
    ShowCharacterSheet(S);
  }
  // Runs the editing loop until the script runs out (then true) or the loop returns.
  bool Run(std::string_view script) {
    Keys(script);
    try {
      EditCharacter(S);
    } catch (const ScriptExhausted&) {
      // The exception comes out of the read that found no input, so the session stays as it was
      // while waiting, and the tests inspect it there.
      return true;
    }
    return false;
  }
};

struct FieldClickCase {
  const char* What;
  bool Exceptional;
  std::string Script;
  Field Want;  // the field whose action is waiting when the script runs out
};

TEST(SheetClicks, AFieldBecomesCurrentAsIfReachedByMoves) {
  // Editing starts at kSaveName, so that value as the result means the click did nothing. Two
  // wheel steps down reach kStrength through the character name, and one step up wraps round to
  // kPortrait. The same cell, 22,5, gives kExtraStrength or kStrength depending on whether the
  // character has 18.
  const FieldClickCase cases[] = {
      {"a label", false, Click(5, 5), Field::kStrength},
      {"a value", false, Click(19, 5), Field::kStrength},
      {"the second name", false, Click(25, 3), Field::kCharName},
      {"the hit points row", false, Click(8, 11), Field::kMaxHitPoints},
      {"its maximum", false, Click(29, 11), Field::kMaxHitPoints},
      {"a choice", false, Click(30, 14), Field::kClass},
      {"a level", false, Click(15, 19), Field::kLevel2},
      {"an experience", false, Click(28, 20), Field::kExperience3},
      {"SPELLBOOK", false, Click(4, 23), Field::kSpellbook},
      {"EQUIPMENT", false, Click(24, 23), Field::kEquipment},
      {"the portrait's label", false, Click(30, 23), Field::kPortrait},
      {"exceptional strength, for a fighter of 18", true, Click(22, 5), Field::kExtraStrength},
      {"exceptional strength passed over: strength", false, Click(22, 5), Field::kStrength},
      {"a class row's name is nothing", false, Click(5, 18), Field::kSaveName},
      {"the frame is nothing", false, Click(1, 6), Field::kSaveName},
      {"the side window is nothing", false, Click(60, 12), Field::kSaveName},
      {"the banner is nothing", false, Click(60, 3), Field::kSaveName},
      {"the wheel moves as Down", false, "<WheelDown><WheelDown>", Field::kStrength},
      {"and as Up", false, "<WheelUp>", Field::kPortrait},
      {"a click from a list", false, Click(20, 13) + Click(10, 9), Field::kConstitution},
      {"a click from the spellbook", false, Click(4, 23) + Click(10, 7), Field::kWisdom},
      {"a click from the exit menu continues there", false, Join({"<Esc>", Click(10, 8)}),
       Field::kDexterity},
      {"a click on the field being edited goes on editing", false, Click(5, 5) + Click(18, 5),
       Field::kStrength},
  };
  for (const FieldClickCase& c : cases) {
    SCOPED_TRACE(c.What);
    SheetRig rig(c.Exceptional);
    // No click in these scripts may end the editing loop, not even the one made from the exit
    // menu.
    EXPECT_TRUE(rig.Run(c.Script));
    EXPECT_EQ(rig.S.CurField, c.Want);
  }
}

TEST(SheetClicks, NameAndNumberFieldsSayTheyTakeText) {
  SheetRig rig;
  for (Field f = kFirstField; f <= kLastField; ++f) {
    const FieldInfo& i = FieldInfoOf(f);
    const Target t = rig.S.Con.TargetAt(i.X, i.Y);
    EXPECT_EQ(t.Where, FieldAt(f)) << Number(f);
    // The three fields chosen from lists and the two that open windows take no typed text; the
    // rest do.
    const bool typed = f != Field::kRaceSex && f != Field::kClass && f != Field::kAlignment &&
                       f != Field::kSpellbook && f != Field::kEquipment;
    EXPECT_EQ(t.TakesText, typed) << Number(f);
  }
  EXPECT_FALSE(rig.S.Con.TargetAt(45, 25).TakesText);  // the prompt's <ESC>
}

TEST(SheetClicks, LeavingByAClickKeepsWhatWasTypedAsAMoveDoes) {
  {
    SheetRig rig;
    // The name is never confirmed with Enter: the click alone has to store it and then move on.
    rig.Run(Join({"Zed", Click(5, 6)}));
    EXPECT_EQ(rig.S.SaveNames[0], "Zed");
    EXPECT_EQ(rig.S.CurField, Field::kIntelligence);
  }
  {
    SCOPED_TRACE("a refused number stays, and so does the cursor");
    SheetRig rig;
    rig.Run(Click(5, 5) + "0" + Click(5, 7));
    EXPECT_EQ(rig.S.WorkingCharacter.Strength, (AbilityPair{17, 17}));
    EXPECT_EQ(rig.S.CurField, Field::kStrength);
  }
  {
    SCOPED_TRACE("a click on the field being edited neither ends nor restarts the input");
    SheetRig rig;
    rig.Run(Click(5, 5) + "1" + Click(18, 5) + "2<Enter>");
    // Had the click on the value restarted the input, the result would be 2; had it ended the
    // input, 1 would have been stored first. Enter then goes past exceptional strength, which 12
    // does not have.
    EXPECT_EQ(rig.S.WorkingCharacter.Strength, (AbilityPair{12, 12}));
    EXPECT_EQ(rig.S.CurField, Field::kIntelligence);
  }
  {
    SCOPED_TRACE("a typed maximum, then a click: both hit points");
    SheetRig rig;
    rig.Run(Click(8, 11) + "99" + Click(20, 23));
    EXPECT_EQ(rig.S.WorkingCharacter.MaxHitPoints, 99);
    EXPECT_EQ(rig.S.WorkingCharacter.HitPoints, 99);
    // The sheet must show the new current hit points at once, though the cursor was on the
    // maximum.
    EXPECT_EQ(rig.S.Con.Text(11, 18, 26), "   99 of ");
  }
}

// Down from Strength passes the exceptional-strength mark and brings it up to the value typed; a
// click away passes nothing, and must leave the mark as Down would.
TEST(SheetClicks, LeavingStrengthByAClickLeavesTheMarkAsDownDoes) {
  struct Case {
    const char* What;
    bool Exceptional;
    uint8_t Class;
    std::string Script;
    const char* Row5;  // columns 18 to 24
  };
  // Each script enters Strength by a click, then leaves it by a click or by Down, so that pairs of
  // cases with the same starting values can be held to the same row.
  const std::string strength = Click(5, 5), dexterity = Click(10, 8);
  const Case cases[] = {
      {"18 typed down to 16: no mark", true, 0, strength + "16" + dexterity, "16     "},
      {"... as after Down", true, 0, strength + "16<Down>", "16     "},
      {"... also to a field above", true, 0, strength + "16" + Click(5, 3), "16     "},
      {"... and from the exit menu", true, 0, Join({strength, "16<Esc>", dexterity}), "16     "},
      {"a fighter's 17 typed up to 18 gains the mark", false, 0, strength + "18" + dexterity,
       "18/50  "},
      {"a mage's 18 loses it, as the field is passed over", true, 4, strength + dexterity,
       "18     "},
      {"... as after Down", true, 4, strength + "<Down>", "18     "},
      {"a fighter's 18 keeps it", true, 0, strength + dexterity, "18/50  "},
      {"a refused text: the field runs again, its mark as it was", true, 0,
       strength + "ab" + dexterity, "18/50  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SheetRig rig(c.Exceptional, c.Class);
    EXPECT_TRUE(rig.Run(c.Script));
    // Seven columns are compared, blanks included, so leftovers of a former "/50" behind a shorter
    // number would fail.
    EXPECT_EQ(rig.S.Con.Text(5, 18, 24), c.Row5);
  }
}

TEST(SheetClicks, ListsSpellbookAndBackpackTakeClicksAsTheirKeys) {
  {
    SCOPED_TRACE("a list entry is its letter; a click elsewhere ends the list");
    SheetRig rig;
    // Entry n of a list stands on row 9 + n, so row 11 picks value 2. The last click, on the
    // constitution row, closes the list and moves there.
    rig.Run(Click(20, 13) + Click(60, 9 + 2) + Click(8, 9));
    EXPECT_EQ(rig.S.WorkingCharacter.RaceSex, 2);
    EXPECT_EQ(rig.S.Con.Text(13, 15, 29), "Elf Male       ");
    EXPECT_EQ(rig.S.CurField, Field::kConstitution);
  }
  {
    SCOPED_TRACE("a click on its own field leaves the list open");
    SheetRig rig;
    // The second click hits the field whose list is open. If it closed the list, the third, on row
    // 18, would fall on the side window and the class would stay 0 instead of becoming 9.
    rig.Run(Click(20, 14) + Click(25, 14) + Click(50, 9 + 9));
    EXPECT_EQ(rig.S.WorkingCharacter.Class, 9);
    // Row 19 is the second level's row; its name comes from the newly chosen class, so the sheet
    // was redrawn along with the value.
    EXPECT_EQ(rig.S.Con.Text(19, 3, 9), "Mage   ");
    EXPECT_EQ(rig.S.CurField, Field::kClass);
  }
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "the spellbook's Y=YES" : "the spellbook's Any other key=NO");
    SheetRig rig(false, 3);  // a Mage whose book is not full
    // Both answers are on row 16: column 49 is in the Y=YES text and column 70 in the other one.
    rig.Run(Click(4, 23) + Click(yes ? 49 : 70, 16));
    EXPECT_EQ(rig.S.GrantAllMageSpells, yes);
    EXPECT_EQ(rig.S.CurField, Field::kSpellbook);  // the window opened again
  }
  {
    SCOPED_TRACE("the current EQUIPMENT opens; a slot becomes current; <ESC> closes");
    SheetRig rig;
    // The first click makes EQUIPMENT current and the second opens it. Then come a slot, its
    // digit, another slot, its digit and <ESC>; the last click, on the sheet's frame, must do
    // nothing.
    rig.Run(Click(20, 23) + Click(20, 23) + Click(65, 17) + "1" + Click(58, 22) + "2" +
            Click(75, 18) + Click(1, 1));
    // A single typed digit lands in the highest of four hex digits: "1" gives 0x1000 and "2" gives
    // 0x2000. Clicking the next slot keeps what was typed in the one before.
    EXPECT_EQ(rig.S.Backpack[3], 0x1000);
    EXPECT_EQ(rig.S.Backpack[12], 0x2000);
    EXPECT_EQ(rig.S.CurField, Field::kEquipment);
    EXPECT_EQ(rig.S.Con.Text(6, 50, 64), TitleTab("Help Window"));
  }
  {
    SCOPED_TRACE("a double click on EQUIPMENT opens it from elsewhere");
    SheetRig rig;
    // Unlike a key target, a place reports the second press too, which is what lets the double
    // click open the window.
    rig.Run(Click(20, 23) + Click(20, 23, true));
    EXPECT_EQ(rig.S.Con.Text(6, 48, 67), TitleTab("Equipment Window"));
  }
}

struct MenuCase {
  const char* What;
  std::string Script;
  // Returns is whether the editing loop ends; Saves is the SaveOnExit it leaves behind.
  bool Returns, Saves;
};

TEST(SheetClicks, ThePromptsEscAndTheMenuLines) {
  // <ESC> is a key target, so the double click after a click on it is dropped and the menu stays
  // open for the q. Continue leads back to the field, where the script then runs out.
  const MenuCase cases[] = {
      {"<ESC>, then Quit", Click(45, 25) + Click(60, 21), true, false},
      {"<ESC>, then Save", Click(45, 25) + Click(60, 20), true, true},
      {"a double click on <ESC> opens the menu once", Click(45, 25) + Click(45, 25, true) + "q",
       true, false},
      {"Continue: the field runs again", Click(45, 25) + Click(60, 22), false, false},
      {"the menu's blank rows are nothing", Click(45, 25) + Click(60, 10) + "q", true, false},
      // "<ESC>" is columns 43..47 of the prompt; the cells beside it are text. The q is typed into
      // the name when neither opens the menu.
      {"<ESC>'s first cell", Click(43, 25) + "q", true, false},
      {"<ESC>'s last cell", Click(47, 25) + "q", true, false},
      {"the cells either side of <ESC> are nothing", Click(42, 25) + Click(48, 25) + "q", false,
       false},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.What);
    SheetRig rig;
    // Run gives true when the script ran out, the opposite of the loop returning.
    EXPECT_EQ(rig.Run(c.Script), !c.Returns);
    EXPECT_EQ(rig.S.SaveOnExit, c.Saves);
    if (!c.Returns) {
      EXPECT_EQ(rig.S.CurField, Field::kSaveName);
    }
  }
}

// ---- Whole cycles -----------------------------------------------------------------------------

// Saves 0 and 4, full parties. Save 4's party slot 3 (cell 46..55, row 20) lies right under the
// exit menu's "Save and exit" line; the keys reach it by End, Up, Up.
struct CycleRig : SessionRig<> {
  TempDir Dir;
  std::string Path;
  CycleRig() {
    SaveFixture zero;
    zero.SaveName("Zero");
    SaveFixture four;
    four.SaveName("Four");
    for (int k = 0; k < kPartySlots; ++k) {
      zero.Member(k, std::string("Z").append(std::to_string(k)));
      // Strength starts at 12, so the 15 typed later is a real change to the file.
      four.Member(k, std::string("F").append(std::to_string(k))).Strength(k, 12, 12);
    }
    zero.WriteTo(Dir.Path(), 0);
    Path = four.WriteTo(Dir.Path(), 4);
    S.SaveDir = Dir.Path();
  }
  // True when the cycle ended (Esc in the picker) with the script used up.
  bool Run(std::string_view script) {
    Keys(script);
    try {
      // Both ends of the script are checked: input left over fails here, and input that runs out
      // too early fails through the exception.
      return RunMainCycle(S) == 0 && Term.KeysLeft() == 0;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  fixture::Bytes File() const { return fixture::ReadFileBytes(Path); }
};

TEST(PointerCycle, ClicksStoreTheSameBytesAsTheKeys) {
  // Two rigs with directories of their own start from identical saves, so neither run sees what
  // the other stored.
  CycleRig keys, clicks;
  ASSERT_TRUE(keys.Run("<End><Up><Up><Enter><PgDn>15<Enter><End>7<Esc>S<Esc>"));
  // Step by step the same route as the keys: open slot 3 of save 4, strength 15, portrait 7,
  // <ESC>, the save line, then Esc to leave the picker.
  ASSERT_TRUE(clicks.Run(ClickCell(4, 3, true) + Click(10, 5) + "15" + Click(35, 23) + "7" +
                         Click(45, 25) + Click(60, 20) + "<Esc>"));
  EXPECT_EQ(clicks.File(), keys.File());
  const fixture::Bytes file = keys.File();
  // Equal files alone would also pass if neither run had stored anything, so the two changed
  // values are checked against fixed numbers.
  EXPECT_EQ(file[fixture::At(3, fixture::rec::kStrength) + 1], 15);
  EXPECT_EQ(file[fixture::At(3, fixture::rec::kPortrait)], 7);
}

TEST(PointerCycle, TheRestOfADoubleClickOnSaveAndExitOpensNothingInThePicker) {
  // The remaining presses may arrive as a double, as a plain click, or as a click and then a
  // double; each has to be dropped.
  for (const std::string& tail :
       {Click(50, 20, true), Click(50, 20), Click(50, 20) + Click(50, 20, true)}) {
    SCOPED_TRACE(tail);
    CycleRig rig;
    // The menu line S lies over the very cell of the picker that is highlighted again after it.
    EXPECT_TRUE(rig.Run(Join({"<End><Up><Up><Enter><Esc>", Click(50, 20), tail, "<Esc>"})));
    // Had a press opened the cell, the final Esc would have gone to the sheet instead of the
    // picker, and Run would have failed. The cursor must also still be where the character was
    // opened.
    EXPECT_EQ(rig.S.CurSave, 4);
    EXPECT_EQ(rig.S.CurChar, 3);
  }
}

}  // namespace
}  // namespace morvaken
