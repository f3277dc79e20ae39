#include "editor/edit_character.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editor/choice_lists.h"
#include "editor/equipment.h"
#include "editor/exit_menu.h"
#include "editor/fields.h"
#include "editor/help_window.h"
#include "editor/numbers.h"
#include "editor/sheet.h"
#include "editor/spellbook.h"
#include "editor/tables.h"
#include "screen/kit.h"
#include "screen/line_editor.h"

namespace morvaken {

namespace {

using keys::kDown, keys::kEnd, keys::kHome, keys::kLeft, keys::kPgDn, keys::kPgUp, keys::kRight,
    keys::kUp;

bool ExtraStrengthAvailable(const Character& c) {
  return c.Strength.Second == 18 && InFighterClasses(c.Class);
}

bool RightMoves(const Session& s, Field field) {
  return Info(field).RightMoves ||
         (field == Field::kStrength && ExtraStrengthAvailable(s.WorkingCharacter));
}

LineEnds EndsFor(const Session& s, Field field) {
  return LineEnds{Info(field).LeftMoves, RightMoves(s, field)};
}

// A const character gives a pointer to const.
template <typename C>
auto* AbilityOf(C& c, Field field) {
  switch (field) {
    case Field::kStrength:
      return &c.Strength;
    case Field::kIntelligence:
      return &c.Intelligence;
    case Field::kWisdom:
      return &c.Wisdom;
    case Field::kDexterity:
      return &c.Dexterity;
    case Field::kConstitution:
      return &c.Constitution;
    case Field::kCharisma:
      return &c.Charisma;
    default:
      return static_cast<decltype(&c.Strength)>(nullptr);
  }
}

bool IsClassRowField(Field field) {
  return field >= Field::kLevel1 && field <= Field::kExperience3;
}

// Class column of a level or experience field, as an index 0..2, and which of the two it is.
size_t ColumnOf(Field field) {
  return static_cast<size_t>((Number(field) - Number(Field::kLevel1)) / 2);
}
bool IsLevel(Field field) {
  return (Number(field) - Number(Field::kLevel1)) % 2 == 0;
}

int32_t CurrentValue(const Session& s, Field field) {
  const Character& c = s.WorkingCharacter;
  if (const AbilityPair* a = AbilityOf(c, field)) return a->Second;
  if (IsClassRowField(field))
    return IsLevel(field) ? c.Level[ColumnOf(field)] : c.Experience[ColumnOf(field)];
  if (field == Field::kMaxHitPoints) return c.MaxHitPoints;
  if (field == Field::kPortrait) return c.Portrait;
  return 0;
}

// `value` has been checked against the field's range.
void StoreValue(Session& s, Field field, int32_t value) {
  Character& c = s.WorkingCharacter;
  if (AbilityPair* a = AbilityOf(c, field)) {
    a->First = a->Second = static_cast<uint8_t>(value);
  } else if (IsClassRowField(field)) {
    if (IsLevel(field))
      c.Level[ColumnOf(field)] = static_cast<uint8_t>(value);
    else
      c.Experience[ColumnOf(field)] = value;
  } else if (field == Field::kMaxHitPoints) {
    c.MaxHitPoints = c.HitPoints = static_cast<int16_t>(value);
  } else if (field == Field::kPortrait) {
    c.Portrait = static_cast<uint8_t>(value);
  }
}

void WritePortrait(Session& s) {
  const FieldInfo& f = Info(Field::kPortrait);
  s.Con.GotoXY(f.X, f.Y);
  s.Con.Write(PadCut(std::to_string(s.WorkingCharacter.Portrait), f.Width));
}

void WriteLabel(Console& con, Field field) {
  const FieldInfo& f = Info(field);
  con.GotoXY(f.LabelX, f.Y);
  con.Write(f.Label);
}

void RedrawHitPoints(Session& s) {
  Console& con = s.Con;
  SetRole(con, Role::kSheet);
  con.GotoXY(kHitPointsX, kHitPointsY);
  con.WriteInt(s.WorkingCharacter.HitPoints, 5);
  con.Write(" of ");
  con.WriteInt(s.WorkingCharacter.MaxHitPoints);
  // A six-character old value (-10000 and below) reached column 33; do not leave its tail.
  while (con.CursorColumn() <= 33) con.WriteChar(' ');
}

// The line editor shows a value cut to its field's width: one longer than that (which only a save
// can hold) would lose its end, and a longer one shown before would leave its tail. Shows the
// stored value whole, over all of what was there.
void ShowWhole(Session& s, Field field, const std::string& before) {
  const FieldInfo& f = Info(field);
  const std::string now = std::to_string(CurrentValue(s, field));
  const size_t cells = std::max({static_cast<size_t>(f.Width), before.size(), now.size()});
  if (field == Field::kMaxHitPoints || cells == static_cast<size_t>(f.Width)) return;
  SetRole(s.Con, Role::kSheet);
  s.Con.GotoXY(f.X, f.Y);
  s.Con.Write(PadCut(now, static_cast<int>(cells)));
}

void RefuseInput(Session& s) {
  s.Key.LastScan = 0;
}

// Steps CurField once more, so that Up and Down stay within a column of the class rows.
void AdjustColumn(Session& s) {
  const Field field = s.CurField;
  if (s.Key.LastScan == kDown && field >= Field::kLevel1 && field <= Field::kLevel3) ++s.CurField;
  if (s.Key.LastScan == kUp && field >= Field::kExperience1 && field <= Field::kExperience3)
    --s.CurField;
}

void RunNumberField(Session& s, Field field) {
  const FieldInfo& f = Info(field);
  if (field == Field::kPortrait) {
    SetRole(s.Con, Role::kHighlight);
    WritePortrait(s);
  }
  ShowHelp(s.Con, field);
  const std::string before = std::to_string(CurrentValue(s, field));
  const std::string text = EditLine(s, f.X, f.Y, f.Width, before, EndsFor(s, field));
  if (!text.empty()) {
    const std::optional<int32_t> value = ParseNumber(text);
    if (value && *value >= f.Min && *value <= f.Max)
      StoreValue(s, field, *value);
    else
      RefuseInput(s);
  }
  // The line editor drew the field at its width over a row a longer current value can move.
  if (field == Field::kMaxHitPoints) RedrawHitPoints(s);
  ShowWhole(s, field, before);
  if (IsClassRowField(field)) AdjustColumn(s);
  if (field == Field::kPortrait) {
    SetRole(s.Con, Role::kSheet);
    WritePortrait(s);
  }
}

void RunExtraStrength(Session& s) {
  Console& con = s.Con;
  if (!ExtraStrengthAvailable(s.WorkingCharacter)) {
    // Passed over: the key that led here is left for the navigation to apply once more.
    SetRole(con, Role::kSheet);
    BlankStrengthMark(con, s.WorkingCharacter);
    return;
  }
  const FieldInfo& f = Info(Field::kExtraStrength);
  ShowHelp(con, Field::kExtraStrength);
  SetRole(con, Role::kSheet);
  con.GotoXY(kStrengthMarkX, kStrengthMarkY);
  con.Write("/");
  for (;;) {
    AbilityPair& extra = s.WorkingCharacter.ExtraStrength;
    const std::string text = EditLine(s, f.X, f.Y, f.Width, std::to_string(extra.Second),
                                      EndsFor(s, Field::kExtraStrength));
    const std::optional<int32_t> parsed = text.empty() ? std::nullopt : ParseNumber(text);
    if (!text.empty() && !parsed) RefuseInput(s);
    const int32_t value = parsed.value_or(0);
    if (value >= f.Min && value <= f.Max) {
      if (parsed) extra.First = extra.Second = static_cast<uint8_t>(value);
      return;
    }
    // Out of range: start over at once; the key that ended the input is dropped.
  }
}

void RunNameField(Session& s, Field field) {
  const FieldInfo& f = Info(field);
  ShowHelp(s.Con, field);
  std::string& name =
      field == Field::kSaveName ? s.SaveNames[s.CurSave] : s.CharNames[s.CurSave][s.CurChar];
  // A character name takes only what its bytes are read back with: not 127 (⌂).
  const uint8_t highest = field == Field::kCharName ? 126 : 127;
  std::string text = EditLine(s, f.X, f.Y, f.Width, name, EndsFor(s, field), highest);
  if (!text.empty()) name = std::move(text);
}

std::string ChoiceName(const Character& c, Field field) {
  if (field == Field::kRaceSex) return RaceSexName(c.RaceSex);
  if (field == Field::kClass) return ClassName(c.Class);
  return AlignmentName(c.Alignment);
}

void RunChoiceField(Session& s, Field field) {
  Console& con = s.Con;
  const FieldInfo& f = Info(field);
  SetRole(con, Role::kHighlight);
  con.GotoXY(f.X, f.Y);
  con.Write(PadCut(ChoiceName(s.WorkingCharacter, field), f.Width));
  if (field == Field::kRaceSex)
    ChooseRaceSex(s);
  else if (field == Field::kClass)
    ChooseClass(s);
  else
    ChooseAlignment(s);
  SetRole(con, Role::kSheet);
  con.GotoXY(f.X, f.Y);
  con.Write(PadCut(ChoiceName(s.WorkingCharacter, field), f.Width));
}

void RunSpellbook(Session& s) {
  SetRole(s.Con, Role::kSheetLabel);
  WriteLabel(s.Con, Field::kSpellbook);
  SpellbookWindow(s);
  if (s.Key.LastScan == kUp) --s.CurField;
  SetRole(s.Con, Role::kSheet);
  WriteLabel(s.Con, Field::kSpellbook);
}

void RunEquipment(Session& s) {
  SetRole(s.Con, Role::kSheetLabel);
  WriteLabel(s.Con, Field::kEquipment);
  ShowHelp(s.Con, Field::kEquipment);
  ReadKeyPress(s);
  if (s.Key.LastKey == keys::kEnter) EquipmentWindow(s);
  SetRole(s.Con, Role::kSheet);
  WriteLabel(s.Con, Field::kEquipment);
}

void RunFieldAction(Session& s) {
  const Field field = s.CurField;
  switch (Info(field).Action) {
    case FieldAction::kNumber:
      RunNumberField(s, field);
      break;
    case FieldAction::kExtraStrength:
      RunExtraStrength(s);
      break;
    case FieldAction::kName:
      RunNameField(s, field);
      break;
    case FieldAction::kChoice:
      RunChoiceField(s, field);
      break;
    case FieldAction::kSpellbook:
      RunSpellbook(s);
      break;
    case FieldAction::kEquipment:
      RunEquipment(s);
      break;
  }
}

// PgUp and PgDn move by groups of fields: the names and abilities, the choices, the class rows,
// and the bottom row.
Field GroupUp(Field field) {
  if (field <= Field::kMaxHitPoints) return Field::kSaveName;
  if (field <= Field::kAlignment) return Field::kStrength;
  if (field <= Field::kExperience3) return Field::kRaceSex;
  return Field::kLevel1;
}

Field GroupDown(Field field) {
  if (field <= Field::kCharName) return Field::kStrength;
  if (field <= Field::kMaxHitPoints) return Field::kRaceSex;
  if (field <= Field::kAlignment) return Field::kLevel1;
  if (field <= Field::kExperience3) return Field::kSpellbook;
  return Field::kPortrait;
}

Field Next(Field field) {
  return field == kLastField ? kFirstField : field + 1;
}
Field Previous(Field field) {
  return field <= kFirstField ? kLastField : field - 1;
}

void Navigate(Session& s) {
  Field& field = s.CurField;
  if (s.Key.LastKey == keys::kEnter) {
    field = Next(field);
    return;
  }
  if (s.Key.LastKey != 0) return;
  switch (s.Key.LastScan) {
    case kHome:
      field = kFirstField;
      break;
    case kUp:
      field = Previous(field);
      break;
    case kPgUp:
      field = GroupUp(field);
      break;
    case kLeft:
      if (Info(field).LeftMoves) --field;
      break;
    case kRight:
      if (RightMoves(s, field)) ++field;
      break;
    case kEnd:
      field = kLastField;
      break;
    case kDown:
      field = Next(field);
      break;
    case kPgDn:
      field = GroupDown(field);
      break;
    default:
      break;
  }
}

}  // namespace

void EditCharacter(Session& s) {
  s.CurField = kFirstField;
  do {
    RunFieldAction(s);
    Navigate(s);
    if (s.Key.LastKey == keys::kEsc) ExitMenu(s);
  } while (s.Key.LastKey != keys::kEsc);
  s.Key.LastKey = 0;
  // A grant is for a mage: it does not outlive a change to a class without mage spells.
  if (!InMageClasses(s.WorkingCharacter.Class)) s.GrantAllMageSpells = false;
}

}  // namespace morvaken
