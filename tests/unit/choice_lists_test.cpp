/*
 * Runs the race and sex, class and alignment lists on scripted keys, then checks the character
 * field and the console cells. A Family describes one list, so most tests loop over the three
 * families with the same assertions, reaching the field through a pointer to member. Keys have to
 * be queued before Choose is called, since it reads them until one ends the list and returns that
 * one. A Rig supplies a known character and a screen full of dots, against which stray writes show
 * up. The class list has tests of its own because a pick there also redraws the level rows and the
 * exceptional strength.
 */
#include "editor/choice_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/value_names.h"
#include "screen/drawing.h"
#include "session_rig.h"

namespace morvaken {
namespace {

// Width is the padded length of a name, both in the list from column 60 and on the sheet from
// column 15. SheetRow is the sheet line where the picked name appears.
struct Family {
  std::string_view Name;
  KeyPress (*Choose)(Session&);
  uint8_t Character::*Field;
  std::span<const std::string_view> Names;
  std::string_view Heading;
  int Width;
  int SheetRow;
  std::string_view IgnoredLetters;  // the first letters past the table, both cases
};

// The race list has twelve names, A to L, so M is the first letter without an entry. In the same
// way P follows the fifteen classes and J the nine alignments; a table that grows needs its
// ignored letters moved on.
const Family kRaceSex{
    "race/sex", ChooseRaceSex, &Character::RaceSex, kRaceSexNames, "RACE & SEX", 15, 13, "Mm"};
const Family kClass{"class", ChooseClass, &Character::Class, kClassNames, "CLASS", 19, 14, "Pp"};
const Family kAlignment{
    "alignment", ChooseAlignment, &Character::Alignment, kAlignmentNames, "ALIGNMENT", 15, 15,
    "Jj"};
const Family* const kFamilies[] = {&kRaceSex, &kClass, &kAlignment};

// Levels and experience differ per class column, so a value drawn in the wrong row is noticed.
// Strength 18 with 50 is a state in which a class pick redraws the exceptional part.
struct Rig : SessionRig<> {
  Rig() {
    Character& c = S.WorkingCharacter;
    c.Strength = {18, 18};
    c.ExtraStrength = {50, 50};
    c.Level = {7, 8, 9};
    c.Experience = {1000, 2000, 3000};
    // Dots everywhere (bar the scrolling corner) show any stray write, blanks included.
    S.Con.GotoXY(1, 1);
    S.Con.Write(std::string(80 * 25 - 1, '.'));
  }
};

// The frame reaches column 80, the screen's last, so the column needs no upper bound.
bool InsideFrame(int col, int row) {
  return col >= 45 && row >= 6 && row <= 24;
}

// Cells outside the list's frame (minus `except` rows) that differ between two screens.
int ChangesOutsideFrame(const Console& before, const Console& after,
                        std::vector<int> except_rows = {}) {
  int changed = 0;
  for (int row = 1; row <= 25; ++row) {
    // A row listed here is skipped over its full width, so stray writes elsewhere in that row go
    // unnoticed.
    if (std::find(except_rows.begin(), except_rows.end(), row) != except_rows.end()) continue;
    for (int col = 1; col <= 80; ++col)
      if (!InsideFrame(col, row) && !(before.At(col, row) == after.At(col, row))) ++changed;
  }
  return changed;
}

// Builds a row as it stands from column 47: eleven cells of marker or blanks, the letter in column
// 58, a space, and the name from column 60. For i = 2 the letter is 'A' + 2, which is C.
std::string RowText(const Family& f, int i, bool marked) {
  std::string out = marked ? "Current-=> " : std::string(11, ' ');
  out += static_cast<char>('A' + i);
  out += ' ';
  return out + PadCut(f.Names[static_cast<size_t>(i)], f.Width);
}

int MarkedRows(const Console& con) {
  int rows = 0;
  for (int row = 1; row <= 25; ++row)
    if (con.Text(row).find("Current-=>") != std::string::npos) ++rows;
  return rows;
}

TEST(ChoiceLists, DrawsEveryEntryAndMarksTheCurrentOne) {
  for (const Family* f : kFamilies) {
    SCOPED_TRACE(f->Name);
    Rig rig;
    rig.S.WorkingCharacter.*f->Field = 2;
    rig.Term.Key(keys::kEnter);
    f->Choose(rig.S);
    const Console& con = rig.S.Con;
    EXPECT_EQ(con.Text(6, 50, 64), TitleTab("Help Window"));
    EXPECT_EQ(con.Text(7, 47, 75), "Choose a letter to pick a new");
    EXPECT_EQ(con.Text(8, 60, 59 + static_cast<int>(f->Heading.size())), f->Heading);
    const int count = static_cast<int>(f->Names.size());
    for (int i = 0; i < count; ++i) {
      const int row = 9 + i;
      EXPECT_EQ(con.Text(row, 47, 59 + f->Width), RowText(*f, i, i == 2)) << "row " << row;
      // The current row is white throughout, while other rows have a red name behind a light blue
      // letter.
      const uint8_t name_fg = i == 2 ? kWhite : kRed;
      const uint8_t letter_fg = i == 2 ? kWhite : kLightBlue;
      EXPECT_EQ(con.At(58, row).Fg, letter_fg);
      EXPECT_EQ(con.At(60, row).Fg, name_fg);
      EXPECT_EQ(con.At(60, row).Bg, kLightGrey);
    }
    EXPECT_EQ(con.At(47, 11).Fg, kWhite);
    EXPECT_EQ(con.At(45, 6).Fg, kLightBlue);
    EXPECT_EQ(con.At(80, 24).Bg, kLightGrey);
    // Entries start in row 9, so twelve names end in row 20 and leave row 21 to check. Fifteen
    // classes fill rows 9 to 23, and row 24 is the frame's bottom edge, so that list has no blank
    // row.
    if (9 + count < 24) {
      EXPECT_EQ(con.Text(9 + count, 46, 79), std::string(34, ' ')) << "nothing below the list";
    }
  }
}

struct LetterCase {
  const Family* F;
  std::string_view Typed;  // then Enter
  int Expected;
};

// The expected value is the last letter's distance from A, whatever its case: "BDF" ends on F,
// which is 5, and "hB" on B, which is 1.
const LetterCase kLetterCases[] = {
    {&kRaceSex, "c", 2},   {&kRaceSex, "C", 2},   {&kRaceSex, "l", 11},   {&kRaceSex, "BDF", 5},
    {&kClass, "o", 14},    {&kClass, "O", 14},    {&kClass, "a", 0},      {&kClass, "KjM", 12},
    {&kAlignment, "i", 8}, {&kAlignment, "I", 8}, {&kAlignment, "hB", 1}, {&kAlignment, "dd", 3},
};

TEST(ChoiceLists, LettersOfEitherCasePickAndTheLastOneCounts) {
  for (const LetterCase& c : kLetterCases) {
    SCOPED_TRACE(std::string(c.F->Name) + " " + std::string(c.Typed));
    Rig rig;
    // No case expects 4, so a pick that was not stored cannot pass by luck.
    rig.S.WorkingCharacter.*c.F->Field = 4;
    rig.Term.Type(c.Typed).Key(keys::kEnter);
    c.F->Choose(rig.S);
    const Console& con = rig.S.Con;
    EXPECT_EQ(rig.S.WorkingCharacter.*c.F->Field, c.Expected);
    EXPECT_EQ(con.Text(9 + c.Expected, 47, 59 + c.F->Width), RowText(*c.F, c.Expected, true));
    // One marked row in total means the marker left the old entry as it moved to the new one.
    EXPECT_EQ(MarkedRows(con), 1);
    // The sheet shows the pick, still highlighted for the caller to restore.
    EXPECT_EQ(con.Text(c.F->SheetRow, 15, 14 + c.F->Width),
              PadCut(c.F->Names[static_cast<size_t>(c.Expected)], c.F->Width));
    EXPECT_EQ(con.At(15, c.F->SheetRow).Fg, kWhite);
    EXPECT_EQ(con.At(15, c.F->SheetRow).Bg, kRed);
  }
}

TEST(ChoiceLists, KeysThatMeanNothingChangeNothing) {
  for (const Family* f : kFamilies) {
    SCOPED_TRACE(f->Name);
    // The reference run gets Enter alone from the same starting value; the second run must end
    // with an identical screen.
    Rig plain;
    plain.S.WorkingCharacter.*f->Field = 3;
    plain.Term.Key(keys::kEnter);
    f->Choose(plain.S);

    Rig rig;
    rig.S.WorkingCharacter.*f->Field = 3;
    rig.Term.Type(f->IgnoredLetters).Type("09 ").Key(keys::kBackspace).Key(keys::kTab);
    rig.Term.Extended({keys::kLeft, keys::kRight, keys::kF1, keys::kF10, keys::kInsert});
    rig.Term.Key(keys::kEnter);
    f->Choose(rig.S);
    // An empty key queue proves that the list did not end early on one of these keys, which would
    // leave the same screen and value.
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
    EXPECT_EQ(rig.S.WorkingCharacter.*f->Field, 3);
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(rig.S.Con.At(col, row), plain.S.Con.At(col, row)) << col << "," << row;
  }
}

struct EndCase {
  int Key;  // an ordinary key, or 0 and then Scan
  int Scan;
};

TEST(ChoiceLists, EndingKeysAreLeftForTheCaller) {
  const EndCase cases[] = {{keys::kEnter, 0}, {keys::kEsc, 0}, {0, keys::kHome}, {0, keys::kUp},
                           {0, keys::kPgUp},  {0, keys::kEnd}, {0, keys::kDown}, {0, keys::kPgDn}};
  for (const Family* f : kFamilies)
    for (const EndCase& c : cases) {
      SCOPED_TRACE(std::string(f->Name) + " " + std::to_string(c.Key) + "/" +
                   std::to_string(c.Scan));
      Rig rig;
      // Picks index 1 first, so that an ending key that restored the old value, Esc above all,
      // would be caught.
      rig.Term.Type("b");
      if (c.Key == 0)
        rig.Term.Extended(c.Scan);
      else
        rig.Term.Key(c.Key);
      KeyPress ending;
      // Esc must come back as a returned key like the others, not as an exception.
      ASSERT_NO_THROW(ending = f->Choose(rig.S));
      EXPECT_EQ(ending.LastKey, c.Key);
      EXPECT_EQ(ending.LastScan, c.Scan);
      EXPECT_EQ(rig.S.WorkingCharacter.*f->Field, 1) << "no ending key undoes the pick";
    }
}

TEST(ChoiceLists, ClassRowsFollowEveryLetter) {
  struct Case {
    std::string_view Typed;
    std::string_view Columns[3];
  };
  // Names are padded to seven columns so that a shorter one wipes a longer one. With "MD" the rows
  // follow D, the last letter, and the two unused rows show dashes.
  const Case cases[] = {{"K", {"Thief  ", "Mage   ", "-------"}},
                        {"j", {"Fighter", "Mage   ", "Thief  "}},
                        {"MD", {"Mage   ", "-------", "-------"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Rig rig;
    rig.Term.Type(c.Typed).Key(keys::kEsc);
    ChooseClass(rig.S);
    const Console& con = rig.S.Con;
    for (int k = 0; k < 3; ++k) {
      const int row = 18 + k;
      EXPECT_EQ(con.Text(row, 3, 9), c.Columns[k]);
      // Level and experience stay with their row whatever class name stands there: row 19 keeps 8
      // and 2000.
      EXPECT_EQ(con.Text(row, 14, 14), std::to_string(7 + k));
      EXPECT_EQ(con.Text(row, 20, 23), std::to_string(1000 * (k + 1)));
      EXPECT_EQ(con.At(3, row).Fg, kLightGrey);
      EXPECT_EQ(con.At(3, row).Bg, kBlue);
    }
  }
}

TEST(ChoiceLists, ClassChoiceRedrawsTheExceptionalStrengthMark) {
  struct Case {
    int Strength, Extra;
    std::string_view Typed;
    std::string_view Row5;  // columns 20..27
    bool Written;
  };
  // Dots show how many cells were written. A writes "/50" and three blanks, six cells; D blanks
  // four. After "AD" the two further blanks are left over from A, so six cells are empty. A
  // strength other than 18 leaves the row alone, even at 100.
  const Case cases[] = {
      {18, 50, "A", "/50   ..", true},  {18, 100, "m", "/100   .", true},
      {18, 50, "D", "    ....", true},  {18, 50, "AD", "      ..", true},
      {17, 50, "A", "........", false}, {100, 50, "D", "........", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Strength) + " " + std::string(c.Typed));
    Rig rig;
    rig.S.WorkingCharacter.Strength = {static_cast<uint8_t>(c.Strength),
                                       static_cast<uint8_t>(c.Strength)};
    rig.S.WorkingCharacter.ExtraStrength = {static_cast<uint8_t>(c.Extra),
                                            static_cast<uint8_t>(c.Extra)};
    rig.Term.Type(c.Typed).Key(keys::kEnter);
    ChooseClass(rig.S);
    const Console& con = rig.S.Con;
    EXPECT_EQ(con.Text(5, 20, 27), c.Row5);
    EXPECT_EQ(con.Text(5, 1, 19), std::string(19, '.'));
    if (c.Written) {
      // The character is taken from the cell itself, so the comparison tests the attributes alone.
      EXPECT_EQ(con.At(20, 5), (Cell{con.At(20, 5).Ch, kLightGrey, kBlue, false}));
    }
  }
}

TEST(ChoiceLists, CurrentValueBeyondTheTableHasNoRow) {
  struct Case {
    const Family* F;
    int Value;
  };
  // Each table's first index past the end is here, along with larger bytes. Class 15 matters most:
  // its row would be 9 + 15 = 24, on the frame's bottom edge, and 16 and 17 would fall below the
  // frame.
  const Case cases[] = {{&kRaceSex, 12},  {&kRaceSex, 200},  {&kClass, 15},
                        {&kClass, 16},    {&kClass, 17},     {&kClass, 200},
                        {&kAlignment, 9}, {&kAlignment, 16}, {&kAlignment, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.F->Name) + " " + std::to_string(c.Value));
    const Rig untouched;

    Rig kept;
    kept.S.WorkingCharacter.*c.F->Field = static_cast<uint8_t>(c.Value);
    kept.Term.Key(keys::kEnter);
    c.F->Choose(kept.S);
    EXPECT_EQ(kept.S.WorkingCharacter.*c.F->Field, c.Value);
    EXPECT_EQ(MarkedRows(kept.S.Con), 0);
    EXPECT_EQ(ChangesOutsideFrame(untouched.S.Con, kept.S.Con), 0);
    // The corner and the bottom edge must be intact, so no marker was drawn over them.
    EXPECT_EQ(kept.S.Con.At(45, 24).Ch, 200);
    EXPECT_EQ(kept.S.Con.Text(24, 46, 79), std::string(34, static_cast<char>(205)));

    Rig replaced;
    replaced.S.WorkingCharacter.*c.F->Field = static_cast<uint8_t>(c.Value);
    // A valid letter must still work from an out-of-range value: b stores 1 and marks row 10, with
    // no attempt to unmark a row for the old value.
    replaced.Term.Type("b").Key(keys::kEnter);
    c.F->Choose(replaced.S);
    EXPECT_EQ(replaced.S.WorkingCharacter.*c.F->Field, 1);
    EXPECT_EQ(MarkedRows(replaced.S.Con), 1);
    EXPECT_EQ(replaced.S.Con.Text(10, 47, 59 + c.F->Width), RowText(*c.F, 1, true));
    // Only the sheet's own values may change outside the frame.
    EXPECT_EQ(ChangesOutsideFrame(untouched.S.Con, replaced.S.Con, {5, c.F->SheetRow, 18, 19, 20}),
              0);
    EXPECT_EQ(replaced.S.Con.Text(24, 46, 79), std::string(34, static_cast<char>(205)));
  }
}

}  // namespace
}  // namespace morvaken
