// The spoken line: what each screen tells a screen reader it is on, composed from the tables that
// draw it, and told to the terminal only when it changes.
#include "editor/spoken.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/backup_window.h"
#include "editor/edit_character.h"
#include "editor/equipment.h"
#include "editor/exit_menu.h"
#include "editor/menu_window.h"
#include "editor/sheet.h"
#include "editor/spellbook.h"
#include "editor/store_check.h"
#include "editor/value_names.h"
#include "picker/picker.h"
#include "picker/spoken_cell.h"
#include "save_fixture.h"
#include "screen/size_notice.h"
#include "screen/spoken.h"
#include "session_rig.h"

namespace morvaken {
namespace {

// Blank runs shrink to one space, the break between two drawn lines counts as a space, and blanks
// at either end go. So "STRENGTH,      " followed by "      type in" reads "STRENGTH, type in".
// Lines holding only blanks give an empty text, not a space.
TEST(SpokenWords, LinesAsDrawnBecomePlainSentences) {
  const struct {
    std::vector<std::string_view> Lines;
    std::string Want;
  } cases[] = {
      {{}, ""},
      {{"   ", ""}, ""},
      {{"    Strength normally ranges", "       from 3 through 22."},
       "Strength normally ranges from 3 through 22."},
      {{"", "           To modify", "           STRENGTH,      ", "      type in a new value."},
       "To modify STRENGTH, type in a new value."},
      {{"Y=YES           Any other key=NO"}, "Y=YES Any other key=NO"},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.Lines), c.Want) << c.Want;
}

// A part gets a full stop only when it does not already end in ".", "?", "!" or ":", and a part
// that is empty or all blanks is left out, so no stop stands alone between two others.
TEST(SpokenWords, PartsEndInAStopOnce) {
  const struct {
    std::vector<std::string> Parts;
    std::string Want;
  } cases[] = {
      {{"Aria", "Strength, 18/76"}, "Aria. Strength, 18/76."},
      {{"", "Portrait, 3", "  "}, "Portrait, 3."},
      {{"Do you wish?", "WARNING!", "not be made:", "storing."},
       "Do you wish? WARNING! not be made: storing."},
  };
  for (const auto& c : cases) EXPECT_EQ(Sentences(c.Parts), c.Want);
}

// Places are passed counted from 0 and spoken counted from 1: index 8 of 9 entries is "9 of 9".
TEST(SpokenWords, PlacesAndEnds) {
  EXPECT_EQ(Placed("Fighter", 0, 15), "Fighter, 1 of 15");
  EXPECT_EQ(Placed("Chaotic Evil", 8, 9), "Chaotic Evil, 9 of 9");

  // A program end is spoken as its two texts joined, with newlines turned into spaces and none
  // left at the end. The exit code is not spoken by itself: 100 is heard only because the first
  // text contains it, and a default end says nothing.
  const struct {
    ProgramEnd End;
    std::string Want;
  } ends[] = {
      {{}, ""},
      {{100, "Runtime error 100 at 0B11:0828.\n", "morvaken: EOBDATA0.SAV: cut short\n"},
       "Runtime error 100 at 0B11:0828. morvaken: EOBDATA0.SAV: cut short"},
      {{0,
        "No saved games found.\nThis program must be run from your VID2 directory\n"
        "and saved games must be present.\n",
        ""},
       "No saved games found. This program must be run from your VID2 directory and saved games "
       "must be present."},
  };
  for (const auto& e : ends) EXPECT_EQ(SpokenEnd(e.End), e.Want);
}

// The arguments are columns, rows and whether a character is being edited. The last one decides
// the way out that is offered: Esc is named only when nothing is being edited.
TEST(SpokenWords, TheSizeNoticeWhole) {
  // The words the notice wraps, none of them cut by a small terminal.
  EXPECT_EQ(SizeNoticeText(10, 2, false),
            "MORVAKEN needs 80x24; this terminal is 10x2. Make it larger, or press Esc to leave.");
  // One column short with rows to spare: both measures are still spoken, as the terminal has them.
  EXPECT_EQ(SizeNoticeText(79, 30, true),
            "MORVAKEN needs 80x24; this terminal is 79x30. Make it larger to go on editing.");
}

// A session already holding one character whose numbers are mostly distinct, so a value taken from
// the wrong field shows up in the text. The names and the character are set in memory rather than
// read from the save file, which is there for the windows that look at it. Tests change the
// session freely, so each case needs a rig of its own.
struct SheetRig : SessionRig<> {
  fixture::TempDir Dir;  // the exit menu's S opens save 0

  SheetRig() {
    fixture::SaveFixture().WriteTo(Dir.Path(), 0);
    S.SaveDir = Dir.Path();
    S.SaveNames[0] = "Bravo";
    S.CharNames[0][1] = "Ivo";
    // Counted from 0, so this is the second party slot. It has to match the index at which "Ivo"
    // is entered above, since the spoken opening starts with that name.
    S.CurChar = 1;
    Character& c = S.WorkingCharacter;
    // Each ability is a pair. Both halves are equal here, so the text wanted does not depend on
    // which half is spoken; keep them equal when changing one.
    c.Strength = {18, 18};
    c.ExtraStrength = {76, 76};
    c.Intelligence = {9, 9};
    c.Wisdom = {10, 10};
    c.Dexterity = {14, 14};
    c.Constitution = {16, 16};
    c.Charisma = {7, 7};
    c.HitPoints = 12;
    c.MaxHitPoints = 30;
    // Race, class and alignment are indexes from 0 into their name tables: 5 is spoken in the list
    // as "6 of 12", class 9 as "10 of 15".
    c.RaceSex = 5;
    c.Class = 9;  // Fighter/Mage/Thief: three class rows
    c.Alignment = 4;
    // One entry for each class row, in the order of the class name: Fighter 5 and 1000, Mage 6 and
    // 2000, Thief 7 and 3000. A swapped row would change the text.
    c.Level = {5, 6, 7};
    c.Experience = {1000, 2000, 3000};
    c.Portrait = 42;
    ShowCharacterSheet(S);
  }
  // The session on `script`, until its keys run out.
  std::vector<std::string> Edit(std::string_view script) {
    // The keys are queued before editing starts, because the editor reads them at once and has no
    // other input.
    Keys(script);
    try {
      // A script that does not leave the editor ends by exception when the next key is asked for.
      // That is the normal end here and is swallowed; another exception would still fail the test.
      EditCharacter(S);
    } catch (const ScriptExhausted&) {
    }
    return Term.Spoken();
  }
};

TEST(SpokenSheet, EveryFieldByItsLabelAndValue) {
  SheetRig rig;
  const struct {
    Field Id;
    std::string Want;
  } cases[] = {
      {Field::kSaveName, "Saved Game Name, Bravo"},
      {Field::kCharName, "Character Name, Ivo"},
      {Field::kStrength, "Strength, 18/76"},
      {Field::kExtraStrength, "Additional strength, 76"},
      {Field::kIntelligence, "Intelligence, 9"},
      {Field::kWisdom, "Wisdom, 10"},
      {Field::kDexterity, "Dexterity, 14"},
      {Field::kConstitution, "Constitution, 16"},
      {Field::kCharisma, "Charisma, 7"},
      {Field::kMaxHitPoints, "Hit Points, 12 of 30"},
      {Field::kRaceSex, "Race/Sex, Half-Elf Female"},
      {Field::kClass, "Class, Fighter/Mage/Thief"},
      {Field::kAlignment, "Alignment, True Neutral"},
      {Field::kLevel1, "Fighter level, 5"},
      {Field::kExperience1, "Fighter experience, 1000"},
      {Field::kLevel2, "Mage level, 6"},
      {Field::kExperience2, "Mage experience, 2000"},
      {Field::kLevel3, "Thief level, 7"},
      {Field::kExperience3, "Thief experience, 3000"},
      {Field::kSpellbook, "Spellbook"},
      {Field::kEquipment, "Equipment"},
      {Field::kPortrait, "Portrait, 42"},
  };
  // Ties the table to the number of fields: when kFieldCount grows, this stops the build until a
  // row says how the new field is spoken.
  static_assert(std::size(cases) == kFieldCount);
  for (const auto& c : cases) EXPECT_EQ(SpokenField(rig.S, c.Id), c.Want) << Number(c.Id);
}

TEST(SpokenSheet, ValuesFollowTheCharacter) {
  // Class 0 is Fighter alone, so its second row has no class to name and falls back to "Second
  // class". Class 200 lies past the 15 names, so the raw number is spoken instead of an entry read
  // from outside the table.
  const struct {
    const char* What;
    void (*Change)(Character&);
    Field Id;
    std::string Want;
  } cases[] = {
      // Exceptional strength only beside a strength of 18 of a fighter class.
      {"mage", [](Character& c) { c.Class = 3; }, Field::kStrength, "Strength, 18"},
      {"17",
       [](Character& c) {
         // ExtraStrength stays at 76 and the class still includes Fighter, so the strength below
         // 18 is all that drops the "/76".
         c.Strength = {17, 17};
       },
       Field::kStrength, "Strength, 17"},
      {"unused row", [](Character& c) { c.Class = 0; }, Field::kLevel2, "Second class level, 6"},
      {"unused row", [](Character& c) { c.Class = 8; }, Field::kExperience3,
       "Third class experience, 3000"},
      {"a byte past the table", [](Character& c) { c.Class = 200; }, Field::kClass,
       "Class, Unknown (200)"},
      {"dead", [](Character& c) { c.HitPoints = -10; }, Field::kMaxHitPoints,
       "Hit Points, -10 of 30"},
  };
  for (const auto& c : cases) {
    SheetRig rig;
    // The sheet is not drawn again after the change, so the new text must come from the character
    // itself and not from the screen.
    c.Change(rig.S.WorkingCharacter);
    EXPECT_EQ(SpokenField(rig.S, c.Id), c.Want) << c.What;
  }
}

TEST(SpokenSheet, OpeningSaysTheNameAndTheHelp) {
  SheetRig rig;
  EXPECT_EQ(SpokenSheetOpening(rig.S, Field::kSaveName),
            "Ivo. Saved Game Name, Bravo. To change the name of this SAVED GAME, type in the new "
            "name.");
  // The spellbook field brings no help text, so the opening ends after its label.
  EXPECT_EQ(SpokenSheetOpening(rig.S, Field::kSpellbook), "Ivo. Spellbook.");
}

TEST(SpokenLists, HeadingEntryAndPlace) {
  const struct {
    std::string_view Heading;
    std::span<const std::string_view> Names;
    int Current;
    std::string Want;
  } cases[] = {
      {"CLASS", kClassNames, 0, "Class, Fighter, 1 of 15"},
      {"RACE & SEX", kRaceSexNames, 11, "Race & Sex, Halfling Female, 12 of 12"},
      {"ALIGNMENT", kAlignmentNames, 4, "Alignment, True Neutral, 5 of 9"},
      {"CLASS", kClassNames, 200, "Class, Unknown (200)"},
  };
  // The name of a class is passed for each row, even for the race and alignment lists. It is
  // spoken only when the index lies past the table: 11 under "RACE & SEX" still gives "Halfling
  // Female" from the table, while 200 gives "Unknown (200)" with no place after it.
  for (const auto& c : cases)
    EXPECT_EQ(SpokenListEntry(c.Heading, c.Names, c.Current, ClassName(c.Current)), c.Want);
}

TEST(SpokenPicker, TheCellUnderTheCursor) {
  SessionRig<> rig;
  Session& s = rig.S;
  s.SaveNames[1] = "Bravo";
  s.CharNames[1][1] = "Ivo";
  // This flag, not the name, decides whether a slot counts as occupied: slot 2 has a name but no
  // flag and is spoken as empty, slot 3 has the flag but no name and is "nameless character".
  s.CharInUse[1][1] = true;
  s.CharInUse[1][3] = true;    // in use with no name the scan keeps
  s.CharNames[1][2] = "Gone";  // a name left in an empty slot
  const struct {
    int Slot;
    std::string Want;
  } cases[] = {
      {1, "Bravo, Ivo, party slot 2 of 6"},
      {2, "Bravo, empty slot, party slot 3 of 6"},
      {3, "Bravo, nameless character, party slot 4 of 6"},
      {5, "Bravo, empty slot, party slot 6 of 6"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpokenPickerCell(s, 1, c.Slot), c.Want);
}

// A menu window's words as drawn, then its three choices.
TEST(SpokenWindows, AMenuWindowsWordsAndChoices) {
  // The number is the row the words stand on. Rows 2 and 3 touch and are read as one sentence; the
  // gap before row 5 ends it and starts another. The choices are passed without their first
  // letter, and the spoken text puts back S, Q and C.
  const MenuText text[] = {{2, "The first line of"}, {3, "  a sentence."}, {5, "Then one more"}};
  EXPECT_EQ(SpokenMenu({text, "tore it", "uit", "ontinue"}),
            "The first line of a sentence. Then one more. Store it. Quit. Continue.");
  EXPECT_EQ(SpokenMenu({{}, "ave", "uit", "ontinue"}), "Save. Quit. Continue.");
}

TEST(SpokenWindows, WordsAndChoicesWhole) {
  // The two conflict windows differ only in the sentence between these strings. This one ends in a
  // space and the next begins with one, so the joined text has single spaces.
  const std::string kConflict =
      "The save file was changed by another program since this character was opened. ";
  const std::string kStoring =
      " Storing writes this character and the saved-game name into the file as it is now. Store "
      "this character into it. Quit without saving. Continue editing, nothing saved.";
  const struct {
    const char* What;
    std::function<void(Session&)> Open;
    std::string Want;
  } windows[] = {
      {"exit menu", [](Session& x) { ExitMenu(x); },
       "Save and exit this character. Quit without saving changes. Continue editing this "
       "character."},
      // Another program wrote the file since the character was opened.
      {"conflict, own record",
       [](Session& x) {
         // Slot 1 is the rig's current character, so this change falls within its own record.
         fixture::SaveFixture().Member(1, "Other").WriteTo(x.SaveDir, 0);
         CheckStore(x);
       },
       kConflict + "The change includes this character's own record." + kStoring},
      {"conflict, elsewhere",
       [](Session& x) {
         // The saved-game name belongs to no character's record, so the window must say that this
         // one's record was left alone.
         fixture::SaveFixture().SaveName("Changed").WriteTo(x.SaveDir, 0);
         CheckStore(x);
       },
       kConflict + "The change leaves this character's own record alone." + kStoring},
      {"backup", [](Session& x) { AskAboutBackup(x, "EOBDATA0.BAK", "No space left on device"); },
       "The backup EOBDATA0.BAK could not be made: No space left on device. Without it, the file "
       "as it is now cannot be put back after storing. Store without a backup. Quit without "
       "saving. Continue editing, nothing saved."},
  };
  for (const auto& w : windows) {
    SheetRig rig;
    // Answers the window with Continue so that the call returns. It must be queued before the
    // window opens, or the window would run out of keys and throw.
    rig.Keys("c");
    w.Open(rig.S);
    // Stops here when nothing was told, since back() on an empty list is undefined.
    ASSERT_FALSE(rig.Term.Spoken().empty()) << w.What;
    EXPECT_EQ(rig.Term.Spoken().back(), w.Want) << w.What;
  }

  SheetRig rig;
  Session& s = rig.S;
  const struct {
    const char* What;
    // The texts are composed while the table is built, from the rig as it stands: a class with
    // Mage in it and neither spellbook flag set, which is the state that gets the question.
    std::string Got, Want;
  } cases[] = {
      {"spellbook question", SpokenSpellbook(s),
       "Spellbook Window. Do you wish to have all mage spells in your spellbook? If you hit Y, "
       "all mage spells will be PERMANENTLY written into this character's spellbook. Y=YES Any "
       "other key=NO."},
      {"backpack slot", SpokenSlot(2, "00A4"), "Backpack slot 3 of 14, 00A4"},
      {"backpack opening", SpokenEquipmentOpening(),
       "Equipment Window. Use the arrow keys to move to the desired slot in your backpack, then "
       "enter a hexadecimal number to change the item in that slot. WARNING! VERY DANGEROUS! "
       "See the documentation before proceeding! Hit <ESC> to exit this window."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Want) << c.What;

  // Each change alone takes the rig out of the state that asks the question, so each one shows its
  // own message in place of it.
  const struct {
    void (*Set)(Session&);
    std::string Want;
  } spellbooks[] = {
      {[](Session& x) { x.WorkingCharacter.Class = 0; },
       "Spellbook Window. This character cannot learn Mage spells."},
      {[](Session& x) { x.SpellbookFull = true; },
       "Spellbook Window. Your spellbook already contains all mage spells."},
      {[](Session& x) { x.GrantAllMageSpells = true; },
       "Spellbook Window. All spells will be written into your spellbook when you save this "
       "character."},
  };
  for (const auto& c : spellbooks) {
    SheetRig other;
    c.Set(other.S);
    EXPECT_EQ(SpokenSpellbook(other.S), c.Want);
  }
}

// Sessions of keys and clicks: after each key read, what the terminal was told last.
TEST(SpokenSessions, EachStepSaysWhatThePlayerIsOn) {
  const std::string kOpening =
      "Ivo. Saved Game Name, Bravo. To change the name of this SAVED GAME, type in the new name.";
  // Whole lists are compared, so a missing, extra or repeated text fails. With Strength 18 the
  // next field down is Additional strength; once 17 is accepted that field is passed over and
  // Intelligence follows. In the backpack, a typed digit fills the item number from the left: "A"
  // turns 0000 into A000. The window's opening and its first slot are told as one text, so the
  // first is not cut off by the second.
  const struct {
    const char* What;
    std::string_view Keys;
    std::vector<std::string> Want;  // every text told, in order
  } cases[] = {
      {"opening", "", {kOpening}},
      {"down the fields",
       "<Down><Down><Down>",
       {kOpening, "Character Name, Ivo", "Strength, 18/76", "Additional strength, 76"}},
      // The typed text as it grows and shrinks; with nothing typed, the field again.
      {"typing a name",
       "<Down>Mi<BS><BS>",
       {kOpening, "Character Name, Ivo", "M", "Mi", "M", "Character Name, Ivo"}},
      {"an accepted number",
       "<Down><Down>17<Enter>",
       {kOpening, "Character Name, Ivo", "Strength, 18/76", "1", "17", "Intelligence, 9"}},
      // A refused number: the field says its value again.
      {"a refused number",
       "<Down><Down>0<Enter>",
       {kOpening, "Character Name, Ivo", "Strength, 18/76", "0", "Strength, 18/76"}},
      {"a list",
       "<PgDn><PgDn>",
       {kOpening, "Strength, 18/76", "Race & Sex, Half-Elf Female, 6 of 12"}},
      {"a letter in a list",
       "<PgDn><PgDn><Down>a",
       {kOpening, "Strength, 18/76", "Race & Sex, Half-Elf Female, 6 of 12",
        "Class, Fighter/Mage/Thief, 10 of 15", "Class, Fighter, 1 of 15"}},
      {"the exit menu and back", "<Esc>c",
       {kOpening,
        "Save and exit this character. Quit without saving changes. Continue editing this "
        "character.",
        "Saved Game Name, Bravo"}},
      {"a click on a field", "<Click 3,23>", {kOpening, SpokenSpellbook(SheetRig().S)}},
      {"the backpack",
       "<End><Left><Enter>A<Right>",
       {kOpening, "Portrait, 42", "Equipment",
        SpokenEquipmentOpening() + " Backpack slot 1 of 14, 0000", "Backpack slot 1 of 14, A000",
        "Backpack slot 2 of 14, 0000"}},
  };
  for (const auto& c : cases) {
    // Scripts change the character, such as the accepted 17, so no session may start from what
    // another left behind.
    SheetRig rig;
    EXPECT_EQ(rig.Edit(c.Keys), c.Want) << c.What;
  }
}

TEST(SpokenSessions, ThePickerSaysTheCellUnderTheCursor) {
  // Saves 0 and 2 are written and save 1 is not, which leaves a gap between them for Right to
  // cross.
  fixture::TempDir dir;
  fixture::SaveFixture zero;
  zero.SaveName("Alpha").Member(0, "Ann").Member(1, "Bo");
  zero.WriteTo(dir.Path(), 0);
  fixture::SaveFixture two;
  two.SaveName("Bravo").Member(1, "Ivo");
  two.WriteTo(dir.Path(), 2);
  // No names are set by hand here: the picker has to find them in the files under SaveDir.
  SessionRig<> rig;
  rig.S.SaveDir = dir.Path();
  // Right skips the save with no name; an empty slot says so; Up again the same cell as before.
  rig.Keys("<Down><Down><Right><Up><Left><Enter>");
  // The final Enter is what makes this return; without it the exhausted script would throw out of
  // the test. Six texts come from six keys: one on opening and one for each of the five moves,
  // with Enter adding none.
  PickCharacter(rig.S);
  EXPECT_EQ(rig.Term.Spoken(),
            (std::vector<std::string>{
                "Alpha, Ann, party slot 1 of 6", "Alpha, Bo, party slot 2 of 6",
                "Alpha, empty slot, party slot 3 of 6", "Bravo, empty slot, party slot 3 of 6",
                "Bravo, Ivo, party slot 2 of 6", "Alpha, Bo, party slot 2 of 6"}));
}

// A text is told once, however often the screen is shown with it.
TEST(SpokenSessions, OnlyAChangeIsTold) {
  SheetRig rig;
  // Keys that change nothing on the saved-game name: Left, Right, a click on nothing.
  const std::vector<std::string> said = rig.Edit("<Left><Right><Click 60,3><Left>");
  EXPECT_EQ(said.size(), 1u);
  // Shows that the screen was put up again and again, so the single text above comes from holding
  // back repeats and not from a screen shown only once.
  EXPECT_GE(rig.Term.ShowCount(), 4);
}

}  // namespace
}  // namespace morvaken
