/*
 * Paints the character sheet from the working character, with positions and widths from the field
 * table. ShowCharacterSheet clears the screen, draws the frame and its contents, marks the click
 * areas and ends with the prompt and banner, which set their own colours. The functions for single
 * parts set none, so a caller picks the role first. The cursor is shared between steps: some
 * values are written just where WriteLabel left it.
 */
#include "editor/sheet.h"

#include <algorithm>
#include <string>

#include "editor/fields.h"
#include "editor/value_names.h"
#include "screen/drawing.h"

namespace morvaken {

namespace {

// The sheet stops one column short of the banner and the side window, which start at column 45,
// and one row above the prompt on row 25.
constexpr int kSheetRight = 44;
constexpr int kSheetBottom = 24;

// A full-width row of the frame: a junction, 42 fill characters, a junction.
void WriteRule(Console& con, int row, uint8_t fill) {
  std::string rule(1, static_cast<char>(204));
  rule.append(kSheetRight - 2, static_cast<char>(fill));
  rule.push_back(static_cast<char>(185));
  con.GotoXY(1, row);
  con.Write(rule);
}

void WriteAbility(Console& con, Field field, uint8_t value) {
  const FieldInfo& f = FieldInfoOf(field);
  WriteLabel(con, field);
  con.GotoXY(f.X, f.Y);
  con.WriteInt(value, f.Width);
}

// A field other than the first two is taken for the alignment, so callers must pass one of the
// three choice fields.
std::string ChoiceName(const Character& c, Field field) {
  if (field == Field::kRaceSex) return RaceSexName(c.RaceSex);
  if (field == Field::kClass) return ClassName(c.Class);
  return AlignmentName(c.Alignment);
}

int DecimalLength(int value) {
  return static_cast<int>(std::to_string(value).size());
}

}  // namespace

void ShowCharacterSheet(Session& s) {
  Console& con = s.Con;
  const Character& c = s.WorkingCharacter;
  const std::string_view save_name = s.SaveNames[s.CurSave];
  const std::string_view char_name = s.CharNames[s.CurSave][s.CurChar];
  // The positions below are meant for the whole screen, so a restricted output window left by an
  // earlier step is lifted first.
  con.Window(1, 1, Console::kCols, Console::kRows);
  SetBackgroundOf(con, Role::kPlain);
  con.ClrScr();
  SetRole(con, Role::kSheet);

  DrawFrame(con, 1, 1, kSheetRight, kSheetBottom);
  con.GotoXY(4, 1);
  con.Write(TitleTab("Character Stats Window"));

  // The rules come after the frame because their junctions replace its edge cells in columns 1 and
  // 44.
  for (int row : {4, 12, 16}) WriteRule(con, row, 205);
  WriteRule(con, 21, 203);
  WriteRule(con, 22, 202);

  // Cut to the names' capacities so a bad catalogue entry cannot break the frame; as cells, so a
  // control byte in a save name shows as its glyph.
  WriteLabel(con, Field::kSaveName);
  // No GotoXY is needed: the label's 17 characters from column 3 leave the cursor at column 20,
  // the field's X.
  con.WriteCells(save_name.substr(0, static_cast<size_t>(FieldInfoOf(Field::kSaveName).Width)));
  WriteLabel(con, Field::kCharName);
  con.WriteCells(char_name.substr(0, static_cast<size_t>(FieldInfoOf(Field::kCharName).Width)));

  WriteAbility(con, Field::kStrength, c.Strength.Second);
  ShowStrengthMark(con, c);
  WriteAbility(con, Field::kIntelligence, c.Intelligence.Second);
  WriteAbility(con, Field::kWisdom, c.Wisdom.Second);
  WriteAbility(con, Field::kDexterity, c.Dexterity.Second);
  WriteAbility(con, Field::kConstitution, c.Constitution.Second);
  WriteAbility(con, Field::kCharisma, c.Charisma.Second);
  WriteLabel(con, Field::kMaxHitPoints);
  ShowHitPoints(con, c);

  for (Field field : {Field::kRaceSex, Field::kClass, Field::kAlignment}) {
    WriteLabel(con, field);
    ShowChoiceValue(con, c, field);
  }

  con.GotoXY(kClassNameX, kFirstClassRow - 1);
  con.Write("Class     Level  Experience");
  ShowClassRows(con, c);

  WriteLabel(con, Field::kSpellbook);
  WriteLabel(con, Field::kEquipment);
  WriteLabel(con, Field::kPortrait);
  con.WriteInt(c.Portrait);

  // Each field takes a click where the table puts its label and value.
  for (Field f = kFirstField; f <= kLastField; ++f) MarkField(con, f);
  ShowMovePrompt(con);
  DrawBanner(con);
}

void ShowMovePrompt(Console& con) {
  SetRole(con, Role::kMovePrompt);
  con.GotoXY(18, 25);
  con.Write("Use cursor keys to move, ");
  // Reading the column before and after the text ties the mark to what was written: 25 characters
  // from column 18 put "<ESC>" at columns 43 to 47. A changed prompt moves the mark along.
  const int esc = con.CursorColumn();
  con.Write("<ESC>");
  con.Mark(esc, 25, con.CursorColumn() - 1, 25, KeyTarget(keys::kEsc));
  con.Write(" when finished");
}

// Leaves the console in Role::kPlain, and so does ShowCharacterSheet, which ends with it. Whoever
// then redraws part of the sheet must set its role again.
void DrawBanner(Console& con) {
  SetRole(con, Role::kBanner);
  DrawFrame(con, 45, 1, 80, 5);
  con.GotoXY(47, 2);
  con.Write("   MORVAKEN for");
  con.GotoXY(47, 3);
  con.Write("     Eye of the Beholder II");
  SetRole(con, Role::kPlain);
}

void ShowStrengthMark(Console& con, const Character& c) {
  // Goes by the strength alone, not the class, unlike ExtraStrengthAvailable, which decides about
  // editing.
  if (c.Strength.Second != 18) {
    BlankStrengthMark(con, c);
    return;
  }
  con.GotoXY(kStrengthMarkX, kStrengthMarkY);
  con.Write("/");
  con.WriteInt(c.ExtraStrength.Second);
}

void BlankStrengthMark(Console& con, const Character& c) {
  // One cell for "/" and three for a value up to 100: columns 20 to 23.
  constexpr int kMarkCells = 4;
  const FieldInfo& strength = FieldInfoOf(Field::kStrength);
  // Right-aligned in its width, the value ends there, or later when it has more digits.
  const int after_value = strength.X + std::max(strength.Width, DecimalLength(c.Strength.Second));
  // A strength of 7 or 18 ends before column 20, so all four cells are blanked. A strength of 125
  // fills columns 18 to 20, so blanking starts at 21 and covers three.
  const int from = std::max(kStrengthMarkX, after_value);
  con.GotoXY(from, kStrengthMarkY);
  con.Write(std::string(static_cast<size_t>(kStrengthMarkX + kMarkCells - from), ' '));
}

void WriteLabel(Console& con, Field field) {
  const FieldInfo& f = FieldInfoOf(field);
  con.GotoXY(f.LabelX, f.Y);
  con.Write(f.Label);
}

void ShowHitPoints(Console& con, const Character& c) {
  // Five cells from column 18 and the four of " of " bring the maximum to column 27, the X of
  // kMaxHitPoints, unless the current value needs six characters.
  con.GotoXY(kHitPointsX, kHitPointsY);
  con.WriteInt(c.HitPoints, 5);
  con.Write(" of ");
  con.WriteInt(c.MaxHitPoints);
  // A six-character old value (-10000 and below) reached column 33; do not leave its tail.
  while (con.CursorColumn() <= 33) con.WriteChar(' ');
}

void ShowChoiceValue(Console& con, const Character& c, Field field) {
  // Names of values beyond a table are stand-ins; cutting them keeps them inside their field.
  const FieldInfo& f = FieldInfoOf(field);
  con.GotoXY(f.X, f.Y);
  // Padding to the field's width also wipes what a longer earlier name left behind.
  con.Write(PadCut(ChoiceName(c, field), f.Width));
}

void ShowClassRows(Console& con, const Character& c) {
  constexpr Field kLevels[] = {Field::kLevel1, Field::kLevel2, Field::kLevel3};
  constexpr Field kExperience[] = {Field::kExperience1, Field::kExperience2, Field::kExperience3};
  // ClassColumnName takes its column from 1, while the arrays count from 0; hence both k and i.
  for (int k = 1; k <= 3; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    const FieldInfo& level = FieldInfoOf(kLevels[i]);
    const FieldInfo& experience = FieldInfoOf(kExperience[i]);
    WritePadded(con, kClassNameX, level.Y, kClassNameWidth, ClassColumnName(c.Class, k));
    con.GotoXY(level.X, level.Y);
    con.WriteInt(c.Level[i]);
    con.GotoXY(experience.X, experience.Y);
    con.WriteInt(c.Experience[i]);
  }
}

}  // namespace morvaken
