/*
 * Checks what ShowCharacterSheet, ShowClassRows and ShowMovePrompt leave on a console: the text,
 * the colours and the absence of side effects. A rig fills a session with one made-up character, a
 * test may change a value, the drawing function runs, and the cells are read back. Rows and
 * columns count from 1; Text takes the row first while At takes the column first, so the two are
 * easy to mix up. Frame characters are compared as ASCII, except in a few cells that are checked
 * by their raw code.
 */
#include "editor/sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "session_rig.h"

namespace morvaken {
namespace {

// The sheet's line and junction characters as ASCII, so the expected screen can be read.
std::string Readable(std::string text) {
  for (char& c : text) {
    // Where char is signed, byte 201 reads as -55 and would match none of the labels; the cast
    // brings it back into 0 to 255.
    switch (static_cast<uint8_t>(c)) {
      // All four corners become '+', so a test on readable text cannot tell one corner from
      // another.
      case 201:
      case 187:
      case 200:
      case 188:
        c = '+';
        break;
      case 205:
        c = '=';
        break;
      case 186:
        c = '|';
        break;
      case 181:
        c = '[';
        break;
      case 198:
        c = ']';
        break;
      case 204:
        c = '{';
        break;
      case 185:
        c = '}';
        break;
      case 203:
        c = 'v';
        break;
      case 202:
        c = '^';
        break;
      default:
        break;
    }
  }
  return text;
}

// Each test or case builds its own rig, so a change made for one does not reach the next. All
// three levels and experience counts are set, because the three class rows print them even where
// the class has fewer names.
struct SheetRig : SessionRig<> {
  SheetRig() {
    // The sheet finds its two headings through these indices, so the names below must be stored at
    // save 2, character 4.
    S.CurSave = 2;
    S.CurChar = 4;
    S.SaveNames[2] = "Dragon Hunt";
    S.CharNames[2][4] = "Aria";
    Character& c = S.WorkingCharacter;
    // The mark after the slash depends on the shown strength being 18: with 50 as the shown extra
    // byte the row reads 18/50, while a shown 17 would leave the mark blank.
    c.Strength = {18, 18};
    c.ExtraStrength = {0, 50};
    c.Intelligence = {1, 12};  // the first bytes are never shown
    c.Wisdom = {1, 9};
    c.Dexterity = {1, 17};
    c.Constitution = {1, 16};
    c.Charisma = {1, 3};
    c.HitPoints = 40;
    c.MaxHitPoints = 850;
    c.RaceSex = 5;
    c.Class = 12;
    c.Alignment = 2;
    c.Portrait = 42;
    c.Level = {13, 7, 0};
    c.Experience = {2000000, 0, 12345};
  }
  // Both ends are included; the defaults run from the left border in column 1 to the right border
  // in column 44.
  std::string Row(int row, int from = 1, int to = 44) const {
    return Readable(S.Con.Text(row, from, to));
  }
};

TEST(CharacterSheet, Layout) {
  SheetRig rig;
  rig.S.Con.Window(50, 10, 60, 12);  // a narrowed window must not clip the sheet
  ShowCharacterSheet(rig.S);
  const char* expected[] = {
      "+==[ Character Stats Window ]==============+",
      "| Saved Game Name: Dragon Hunt             |",
      "|  Character Name: Aria                    |",
      "{==========================================}",
      "|     Strength : 18/50                     |",
      "| Intelligence : 12                        |",
      "|       Wisdom :  9                        |",
      "|    Dexterity : 17                        |",
      "| Constitution : 16                        |",
      "|     Charisma :  3                        |",
      "|   Hit Points :    40 of 850              |",
      "{==========================================}",
      "|  Race/Sex : Half-Elf Female              |",
      "|     Class : Fighter/Cleric/Mage          |",
      "| Alignment : Chaotic Good                 |",
      "{==========================================}",
      "| Class     Level  Experience              |",
      "| Fighter    13    2000000                 |",
      "| Cleric     7     0                       |",
      "| Mage       0     12345                   |",
      "{vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv}",
      "{^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^}",
      "| SPELLBOOK    EQUIPMENT    PORTRAIT : 42  |",
      "+==========================================+",
  };
  // Screen rows start at 1 and the array at 0. EXPECT carries on after a mismatch, so one run
  // reports all the wrong rows.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(rig.Row(row), expected[row - 1]) << "row " << row;
  EXPECT_EQ(rig.S.Con.Text(25, 18, 61), "Use cursor keys to move, <ESC> when finished");

  const Console& con = rig.S.Con;
  for (int row = 1; row <= 24; ++row)
    for (int col = 1; col <= 44; ++col) {
      // ASSERT ends the test at the first wrong cell; with EXPECT a wrong sheet colour could print
      // a failure for each of the 24 x 44 cells.
      ASSERT_EQ(con.At(col, row).Fg, 7) << col << "," << row;
      ASSERT_EQ(con.At(col, row).Bg, 1) << col << "," << row;
    }
  EXPECT_EQ(con.At(45, 10), (Cell{' ', 7, 0, false}));  // the rest is cleared to black
  // The banner stands above the side window.
  EXPECT_EQ(con.Text(2, 47, 61), "   MORVAKEN for");
  EXPECT_EQ(con.Text(3, 47, 73), "     Eye of the Beholder II");
  // Compared as a raw code, since Readable would turn any corner into '+'.
  EXPECT_EQ(con.At(45, 1).Ch, 201);
  EXPECT_EQ(con.At(80, 5), (Cell{188, 0, 2, false}));
  EXPECT_EQ(con.At(18, 25), (Cell{'U', 14, 0, false}));
  EXPECT_EQ(con.At(62, 25).Bg, 0);
}

// Each case changes the rig's character or names, draws the whole sheet and compares one slice of
// one row. Trailing blanks in the expected text matter: they show that the field is padded and
// nothing stray follows it.
TEST(CharacterSheet, Values) {
  struct Case {
    const char* What;
    // A lambda without captures converts to a plain function pointer, so a setup can work only
    // through the session it is given.
    void (*Setup)(Session&);
    // From and To are both included, so Text must hold To - From + 1 characters: columns 18 to 22
    // need the five of "18/0 ".
    int Row, From, To;
    const char* Text;
  };
  // Hit points are right-aligned in five columns, so -10 gets two leading blanks. -10000 needs
  // six, which moves " of 850" one column right instead of cutting the number.
  const Case cases[] = {
      {"exceptional strength 0",
       [](Session& s) {
         // The 9 must not surface, and a zero is still a value here: the mark is printed as /0,
         // not left out.
         s.WorkingCharacter.ExtraStrength = {9, 0};
       },
       5, 18, 22, "18/0 "},
      {"exceptional strength 100",
       [](Session& s) {
         s.WorkingCharacter.ExtraStrength = {0, 100};
       },
       5, 18, 24, "18/100 "},
      {"strength 17 has no mark",
       [](Session& s) {
         // The extra strength is still 50 from the rig, so the blanks come from the strength of 17
         // and not from a missing extra value.
         s.WorkingCharacter.Strength = {17, 17};
       },
       5, 18, 24, "17     "},
      {"the shown byte decides the mark (18, 17)",
       [](Session& s) {
         s.WorkingCharacter.Strength = {18, 17};
       },
       5, 18, 23, "17    "},
      {"the shown byte decides the mark (17, 18)",
       [](Session& s) {
         s.WorkingCharacter.Strength = {17, 18};
       },
       5, 18, 23, "18/50 "},
      {"mark without a fighter class", [](Session& s) { s.WorkingCharacter.Class = 3; }, 5, 18, 23,
       "18/50 "},
      {"one-digit ability",
       [](Session& s) {
         s.WorkingCharacter.Strength = {5, 5};
       },
       5, 18, 19, " 5"},
      // Only a save holds such a value; the blanks of the mark stand after it, not over it.
      {"three-digit strength shown whole",
       [](Session& s) {
         s.WorkingCharacter.Strength = {100, 100};
       },
       5, 18, 24, "100    "},
      {"strength 255 shown whole",
       [](Session& s) {
         s.WorkingCharacter.Strength = {0, 255};
       },
       5, 18, 24, "255    "},
      // Bell, backspace, line feed and return show as glyphs and move nothing.
      {"control bytes of a saved-game name as cells",
       [](Session& s) { s.SaveNames[2] = "a\ab\bc\nd\re"; }, 2, 20, 30, "a\ab\bc\nd\re  "},
      {"three-digit ability",
       [](Session& s) {
         // Abilities are right-aligned in two columns; 200 takes three, columns 18 to 20, and must
         // not lose a digit.
         s.WorkingCharacter.Wisdom = {0, 200};
       },
       7, 18, 21, "200 "},
      {"negative hit points", [](Session& s) { s.WorkingCharacter.HitPoints = -10; }, 11, 18, 30,
       "  -10 of 850 "},
      {"six-column hit points push the maximum right",
       [](Session& s) { s.WorkingCharacter.HitPoints = -10000; }, 11, 18, 31, "-10000 of 850 "},
      {"short race/sex padded", [](Session& s) { s.WorkingCharacter.RaceSex = 2; }, 13, 15, 30,
       "Elf Male        "},
      {"longest race/sex fills the field", [](Session& s) { s.WorkingCharacter.RaceSex = 11; }, 13,
       15, 30, "Halfling Female "},
      {"race/sex beyond the table", [](Session& s) { s.WorkingCharacter.RaceSex = 200; }, 13, 15,
       30, "Unknown (200)   "},
      {"class beyond the table", [](Session& s) { s.WorkingCharacter.Class = 255; }, 14, 15, 34,
       "Unknown (255)       "},
      {"alignment beyond the table", [](Session& s) { s.WorkingCharacter.Alignment = 9; }, 15, 15,
       30, "Unknown (9)     "},
      {"class rows beyond the table", [](Session& s) { s.WorkingCharacter.Class = 15; }, 18, 3, 9,
       "-------"},
      {"empty saved-game name", [](Session& s) { s.SaveNames[2].clear(); }, 2, 3, 43,
       "Saved Game Name:                         "},
      {"empty character name", [](Session& s) { s.CharNames[2][4].clear(); }, 3, 3, 43,
       " Character Name:                         "},
      {"portrait 255", [](Session& s) { s.WorkingCharacter.Portrait = 255; }, 23, 29, 43,
       "PORTRAIT : 255 "},
      {"portrait 0", [](Session& s) { s.WorkingCharacter.Portrait = 0; }, 23, 29, 43,
       "PORTRAIT : 0   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SheetRig rig;
    c.Setup(rig.S);
    // Copied after the setup, so the comparison below catches only what the drawing itself
    // changes.
    const Character before = rig.S.WorkingCharacter;
    ShowCharacterSheet(rig.S);
    EXPECT_EQ(rig.Row(c.Row, c.From, c.To), c.Text);
    // Whatever the value's length, the right border must survive.
    EXPECT_EQ(rig.Row(c.Row, 44, 44), "|");
    // A bell byte in a name must be drawn as a cell, not sounded.
    EXPECT_EQ(rig.S.Con.BellCount(), 0);
    EXPECT_EQ(rig.S.WorkingCharacter, before);
  }
}

TEST(CharacterSheet, ClassRowsInTheCurrentColours) {
  struct Case {
    uint8_t Cls;
    const char* Rows[3];
  };
  const Case cases[] = {
      {9, {"Fighter    13    2000000 ", "Mage       7     0       ", "Thief      0     12345   "}},
      {3, {"Mage       13    2000000 ", "-------    7     0       ", "-------    0     12345   "}},
      {10, {"Thief      13    2000000 ", "Mage       7     0       ", "-------    0     12345   "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Cls));
    SheetRig rig;
    ShowCharacterSheet(rig.S);
    // The class changes after the sheet is drawn, so the rows must cover the old text: "Mage"
    // needs three blanks to wipe out "Fighter".
    rig.S.WorkingCharacter.Class = c.Cls;
    // The sheet was drawn in 7 on 1, so finding 14 on 4 afterwards proves that ShowClassRows wrote
    // these cells and took the caller's colours.
    rig.S.Con.TextColor(14);
    rig.S.Con.TextBackground(4);
    ShowClassRows(rig.S.Con, rig.S.WorkingCharacter);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(rig.Row(18 + k, 3, 27), c.Rows[k]);
      EXPECT_EQ(rig.S.Con.At(3, 18 + k).Fg, 14);
      // Column 9 is the last of the seven name columns, 3 to 9, and is a blank for a short name
      // such as "Mage".
      EXPECT_EQ(rig.S.Con.At(9, 18 + k).Bg, 4);  // the padding too
    }
  }
}

TEST(ShowMovePrompt, WritesTheBottomRowPromptAndLeavesYellowOnBlack) {
  Console con;
  // A different background is set first, so the 0 found below must come from ShowMovePrompt
  // itself.
  con.TextBackground(1);
  ShowMovePrompt(con);
  EXPECT_EQ(con.Text(25, 18, 61), "Use cursor keys to move, <ESC> when finished");
  EXPECT_EQ(con.At(18, 25), (Cell{'U', 14, 0, false}));
  // The prompt's 44 characters fill columns 18 to 61; the cells on either side must stay blank.
  EXPECT_EQ(con.Text(25, 17, 17), " ");
  EXPECT_EQ(con.Text(25, 62, 62), " ");
}

}  // namespace
}  // namespace morvaken
