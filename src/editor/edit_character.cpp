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
#include "editor/spoken.h"
#include "editor/store_check.h"
#include "editor/tables.h"
#include "screen/kit.h"
#include "screen/line_editor.h"

namespace morvaken {

namespace {

bool ExtraStrengthAvailable(const Character& c) {
  return c.Strength.Second == 18 && InFighterClasses(c.Class);
}

bool RightMoves(const Character& c, Field field) {
  return Info(field).RightMoves || (field == Field::kStrength && ExtraStrengthAvailable(c));
}

LineEnds EndsFor(const Session& s, Field field) {
  return LineEnds{Info(field).LeftMoves, RightMoves(s.WorkingCharacter, field), FieldPlace(field)};
}

// The move a key that ended a field's action asks for. Enter moves as Down; a click on a field
// goes there.
Step MoveOf(const KeyPress& key) {
  if (key.IsPointed()) {
    const Place& p = key.Pointed;
    if (p.What == Place::Kind::kField && p.Index >= Number(kFirstField) &&
        p.Index <= Number(kLastField))
      return {Move::kToField, FieldNumbered(p.Index)};
    return Move::kStay;
  }
  switch (key.LastKey) {
    case keys::kEnter:
      return Move::kDown;
    case keys::kEsc:
      return Move::kExitMenu;
    case 0:
      break;
    default:  // a character that closed a window
      return Move::kStay;
  }
  switch (key.LastScan) {
    case keys::kHome:
      return Move::kHome;
    case keys::kUp:
      return Move::kUp;
    case keys::kPgUp:
      return Move::kPgUp;
    case keys::kLeft:
      return Move::kLeft;
    case keys::kRight:
      return Move::kRight;
    case keys::kEnd:
      return Move::kEnd;
    case keys::kDown:
      return Move::kDown;
    case keys::kPgDn:
      return Move::kPgDn;
    default:
      return Move::kStay;
  }
}

// A refused input runs the same field again, unless its Esc asks for the exit menu.
Step Refused(Step move) {
  return move.How == Move::kExitMenu ? move : Move::kStay;
}

int32_t CurrentValue(const Session& s, Field field) {
  return Info(field).Value.Get(s.WorkingCharacter);
}

void WritePortrait(Session& s) {
  const FieldInfo& f = Info(Field::kPortrait);
  s.Con.GotoXY(f.X, f.Y);
  s.Con.Write(PadCut(std::to_string(s.WorkingCharacter.Portrait), f.Width));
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

Step RunNumberField(Session& s, Field field) {
  const FieldInfo& f = Info(field);
  if (field == Field::kPortrait) {
    SetRole(s.Con, Role::kHighlight);
    WritePortrait(s);
  }
  ShowHelp(s.Con, field);
  const std::string before = std::to_string(CurrentValue(s, field));
  const LineInput input = EditLine(s, f.X, f.Y, f.Width, before, EndsFor(s, field));
  Step move = MoveOf(input.Ending);
  if (!input.Text.empty()) {
    const std::optional<int32_t> value = ParseNumber(input.Text);
    if (value && *value >= f.Min && *value <= f.Max)
      f.Value.Set(s.WorkingCharacter, *value);
    else
      move = Refused(move);
  }
  // The line editor drew the field at its width over a row a longer current value can move.
  if (field == Field::kMaxHitPoints) {
    SetRole(s.Con, Role::kSheet);
    ShowHitPoints(s.Con, s.WorkingCharacter);
  }
  ShowWhole(s, field, before);
  if (field == Field::kPortrait) {
    SetRole(s.Con, Role::kSheet);
    WritePortrait(s);
  }
  return move;
}

// `arrived` is the move that led here.
Step RunExtraStrength(Session& s, Step arrived) {
  Console& con = s.Con;
  if (!ExtraStrengthAvailable(s.WorkingCharacter)) {
    // Passed over: the move that led here is made once more, so the cursor goes on its way. A
    // click on it goes to the strength its mark belongs to.
    SetRole(con, Role::kSheet);
    BlankStrengthMark(con, s.WorkingCharacter);
    return arrived.How == Move::kToField ? Step{Move::kToField, Field::kStrength} : arrived;
  }
  const FieldInfo& f = Info(Field::kExtraStrength);
  ShowHelp(con, Field::kExtraStrength);
  SetRole(con, Role::kSheet);
  con.GotoXY(kStrengthMarkX, kStrengthMarkY);
  con.Write("/");
  for (;;) {
    const LineInput input = EditLine(s, f.X, f.Y, f.Width, std::to_string(CurrentValue(s, f.Id)),
                                     EndsFor(s, Field::kExtraStrength));
    const std::optional<int32_t> parsed =
        input.Text.empty() ? std::nullopt : ParseNumber(input.Text);
    const int32_t value = parsed.value_or(0);
    if (value >= f.Min && value <= f.Max) {
      if (parsed) f.Value.Set(s.WorkingCharacter, value);
      const Step move = MoveOf(input.Ending);
      return !input.Text.empty() && !parsed ? Refused(move) : move;
    }
    // Out of range: start over at once; the key that ended the input is dropped.
  }
}

Step RunNameField(Session& s, Field field) {
  const FieldInfo& f = Info(field);
  ShowHelp(s.Con, field);
  std::string& name =
      field == Field::kSaveName ? s.SaveNames[s.CurSave] : s.CharNames[s.CurSave][s.CurChar];
  // A character name takes only what its bytes are read back with: not 127 (⌂).
  const uint8_t highest = field == Field::kCharName ? 126 : 127;
  LineInput input = EditLine(s, f.X, f.Y, f.Width, name, EndsFor(s, field), highest);
  if (!input.Text.empty()) name = std::move(input.Text);
  return MoveOf(input.Ending);
}

Step RunChoiceField(Session& s, Field field) {
  Console& con = s.Con;
  SetRole(con, Role::kHighlight);
  ShowChoiceValue(con, s.WorkingCharacter, field);
  KeyPress ending;
  if (field == Field::kRaceSex)
    ending = ChooseRaceSex(s);
  else if (field == Field::kClass)
    ending = ChooseClass(s);
  else
    ending = ChooseAlignment(s);
  SetRole(con, Role::kSheet);
  ShowChoiceValue(con, s.WorkingCharacter, field);
  return MoveOf(ending);
}

Step RunSpellbook(Session& s) {
  SetRole(s.Con, Role::kSheetLabel);
  WriteLabel(s.Con, Field::kSpellbook);
  const KeyPress closing = SpellbookWindow(s);
  SetRole(s.Con, Role::kSheet);
  WriteLabel(s.Con, Field::kSpellbook);
  return MoveOf(closing);
}

Step RunEquipment(Session& s) {
  SetRole(s.Con, Role::kSheetLabel);
  WriteLabel(s.Con, Field::kEquipment);
  ShowHelp(s.Con, Field::kEquipment);
  ReadKeyPress(s);
  Step move = MoveOf(s.Key);
  // A click on EQUIPMENT while it is current opens it, as Enter does.
  if (s.Key.LastKey == keys::kEnter || move == Step{Move::kToField, Field::kEquipment}) {
    // The backpack editor's Esc closes only it: the field's action runs again.
    EquipmentWindow(s);
    move = Move::kStay;
  }
  SetRole(s.Con, Role::kSheet);
  WriteLabel(s.Con, Field::kEquipment);
  return move;
}

// Runs the field's action; gives the move the user asked for there. `opening`: the sheet has just
// opened, and the spoken line says so.
Step RunFieldAction(Session& s, Field field, Step arrived, bool opening) {
  s.Spoken = opening ? SpokenSheetOpening(s, field) : SpokenField(s, field);
  switch (Info(field).Action) {
    case FieldAction::kNumber:
      return RunNumberField(s, field);
    case FieldAction::kExtraStrength:
      return RunExtraStrength(s, arrived);
    case FieldAction::kName:
      return RunNameField(s, field);
    case FieldAction::kChoice:
      return RunChoiceField(s, field);
    case FieldAction::kSpellbook:
      return RunSpellbook(s);
    case FieldAction::kEquipment:
      return RunEquipment(s);
  }
  return Move::kStay;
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

// Down from a Level field and Up from an Experience field or SPELLBOOK take one step more, so
// that Up and Down keep to a column of the class rows.
Field ColumnStep(Field field, Move move) {
  if (move == Move::kDown && field >= Field::kLevel1 && field <= Field::kLevel3) return field + 1;
  if (move == Move::kUp && field >= Field::kExperience1 && field <= Field::kSpellbook)
    return field - 1;
  return field;
}

}  // namespace

Field NextField(Field field, Step step, const Character& c) {
  const Move move = step.How;
  switch (move) {
    case Move::kHome:
      return kFirstField;
    case Move::kUp:
      return Previous(ColumnStep(field, move));
    case Move::kPgUp:
      return GroupUp(field);
    case Move::kLeft:
      return Info(field).LeftMoves ? field - 1 : field;
    case Move::kRight:
      return RightMoves(c, field) ? field + 1 : field;
    case Move::kEnd:
      return kLastField;
    case Move::kDown:
      return Next(ColumnStep(field, move));
    case Move::kPgDn:
      return GroupDown(field);
    case Move::kToField:
      return step.To;
    case Move::kStay:
    case Move::kExitMenu:
      break;
  }
  return field;
}

namespace {

// True when the exit menu's (or the conflict window's) choice ends the editing.
bool EndsEditing(Session& s, StoreChoice choice) {
  if (choice == StoreChoice::kContinue) return false;
  s.SaveOnExit = choice == StoreChoice::kStore;
  // A grant is for a mage: it does not outlive a change to a class without mage spells.
  if (!InMageClasses(s.WorkingCharacter.Class)) s.GrantAllMageSpells = false;
  return true;
}

void EditFromCurrentField(Session& s, bool opening) {
  Step move = Move::kStay;
  for (;;) {
    move = RunFieldAction(s, s.CurField, move, opening);
    opening = false;
    s.CurField = NextField(s.CurField, move, s.WorkingCharacter);
    if (move.How != Move::kExitMenu) continue;
    // Only the last opening of the menu counts.
    s.SaveOnExit = false;
    if (EndsEditing(s, ExitMenu(s))) return;
    // Continue: the same field's action runs again, without a move; a click on a field that
    // closed the menu goes there.
    move = MoveOf(s.Key);
    if (move.How != Move::kToField) move = Move::kStay;
    s.CurField = NextField(s.CurField, move, s.WorkingCharacter);
  }
}

}  // namespace

void EditCharacter(Session& s) {
  s.CurField = kFirstField;
  EditFromCurrentField(s, true);
}

void ResumeAfterChangedStore(Session& s) {
  s.SaveOnExit = false;
  // The colours the "Saving character stats" box left would go into the sheet's blanks.
  SetRole(s.Con, Role::kPlain);
  ShowCharacterSheet(s);
  DrawBanner(s.Con);
  if (!EndsEditing(s, CheckStore(s))) EditFromCurrentField(s, false);
}

}  // namespace morvaken
