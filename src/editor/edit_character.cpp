#include "editor/edit_character.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editor/choice_lists.h"
#include "editor/equipment.h"
#include "editor/exit_menu.h"
#include "editor/fields.h"
#include "editor/help_window.h"
#include "editor/navigation.h"
#include "editor/numbers.h"
#include "editor/sheet.h"
#include "editor/spellbook.h"
#include "editor/spoken.h"
#include "editor/store_check.h"
#include "editor/value_names.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/line_editor.h"

namespace morvaken {

namespace {

LineEnds EndsFor(const Session& s, Field field) {
  return LineEnds{FieldInfoOf(field).LeftMoves, RightMoves(s.WorkingCharacter, field),
                  FieldPlace(field)};
}

// A refused input runs the same field again, unless its Esc asks for the exit menu.
Move Refused(Move move) {
  return move.Kind == MoveKind::kExitMenu ? move : MoveKind::kStay;
}

int32_t CurrentValue(const Session& s, Field field) {
  return FieldInfoOf(field).Value.Get(s.WorkingCharacter);
}

void WritePortrait(Session& s) {
  const FieldInfo& f = FieldInfoOf(Field::kPortrait);
  s.Con.GotoXY(f.X, f.Y);
  s.Con.Write(PadCut(std::to_string(s.WorkingCharacter.Portrait), f.Width));
}

// The line editor shows a value cut to its field's width: one longer than that (which only a save
// can hold) would lose its end, and a longer one shown before would leave its tail. Shows the
// stored value whole, over all of what was there.
void ShowWhole(Session& s, Field field, const std::string& before) {
  const FieldInfo& f = FieldInfoOf(field);
  const std::string now = std::to_string(CurrentValue(s, field));
  const size_t cells = std::max({static_cast<size_t>(f.Width), before.size(), now.size()});
  if (field == Field::kMaxHitPoints || cells == static_cast<size_t>(f.Width)) return;
  SetRole(s.Con, Role::kSheet);
  s.Con.GotoXY(f.X, f.Y);
  s.Con.Write(PadCut(now, static_cast<int>(cells)));
}

// The hit points take their five columns and the maximum no more than its field: the line
// editor's text then leaves nothing of the row's stored values beside it.
bool RowFitsField(const Character& c, int max_cells) {
  return std::to_string(c.HitPoints).size() <= 5 &&
         max_cells <= FieldInfoOf(Field::kMaxHitPoints).Width;
}

Move RunNumberField(Session& s, Field field) {
  const FieldInfo& f = FieldInfoOf(field);
  if (field == Field::kPortrait) {
    SetRole(s.Con, Role::kHighlight);
    WritePortrait(s);
  }
  ShowHelp(s.Con, field);
  const std::string before = std::to_string(CurrentValue(s, field));
  const LineInput input = EditLine(s, f.X, f.Y, f.Width, before, EndsFor(s, field));
  Move move = MoveOf(input.Ending);
  bool refused = false;
  if (!input.Text.empty()) {
    const std::optional<int32_t> value = ParseNumber(input.Text);
    refused = !(value && *value >= f.Min && *value <= f.Max);
    if (refused)
      move = Refused(move);
    else
      f.Value.Set(s.WorkingCharacter, *value);
  }
  // The line editor drew the field at its width over a row a longer current value can move: the
  // row is drawn again from the stored values, unless a refused text stands where it fits.
  if (field == Field::kMaxHitPoints &&
      !(refused && RowFitsField(s.WorkingCharacter, static_cast<int>(before.size())))) {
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
Move RunExtraStrength(Session& s, Move arrived) {
  Console& con = s.Con;
  if (!ExtraStrengthAvailable(s.WorkingCharacter)) {
    // Passed over: the move that led here is made once more, so the cursor goes on its way. A
    // click on it goes to the strength its mark belongs to.
    SetRole(con, Role::kSheet);
    BlankStrengthMark(con, s.WorkingCharacter);
    return arrived.Kind == MoveKind::kToField ? Move{MoveKind::kToField, Field::kStrength}
                                              : arrived;
  }
  const FieldInfo& f = FieldInfoOf(Field::kExtraStrength);
  ShowHelp(con, Field::kExtraStrength);
  SetRole(con, Role::kSheet);
  ShowStrengthMark(con, s.WorkingCharacter);
  for (;;) {
    const LineInput input = EditLine(s, f.X, f.Y, f.Width, std::to_string(CurrentValue(s, f.Id)),
                                     EndsFor(s, Field::kExtraStrength));
    const std::optional<int32_t> parsed =
        input.Text.empty() ? std::nullopt : ParseNumber(input.Text);
    const int32_t value = parsed.value_or(0);
    if (value >= f.Min && value <= f.Max) {
      if (parsed) f.Value.Set(s.WorkingCharacter, value);
      const Move move = MoveOf(input.Ending);
      return !input.Text.empty() && !parsed ? Refused(move) : move;
    }
    // Out of range: start over at once; the key that ended the input is dropped.
  }
}

Move RunNameField(Session& s, Field field) {
  const FieldInfo& f = FieldInfoOf(field);
  ShowHelp(s.Con, field);
  std::string& name =
      field == Field::kSaveName ? s.SaveNames[s.CurSave] : s.CharNames[s.CurSave][s.CurChar];
  // A character name takes only what its bytes are read back with: not 127 (⌂).
  const uint8_t highest = field == Field::kCharName ? 126 : 127;
  LineInput input = EditLine(s, f.X, f.Y, f.Width, name, EndsFor(s, field), highest);
  if (!input.Text.empty()) name = std::move(input.Text);
  return MoveOf(input.Ending);
}

Move RunChoiceField(Session& s, Field field) {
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

Move RunSpellbook(Session& s) {
  SetRole(s.Con, Role::kSheetLabel);
  WriteLabel(s.Con, Field::kSpellbook);
  const KeyPress closing = SpellbookWindow(s);
  SetRole(s.Con, Role::kSheet);
  WriteLabel(s.Con, Field::kSpellbook);
  return MoveOf(closing);
}

Move RunEquipment(Session& s) {
  SetRole(s.Con, Role::kSheetLabel);
  WriteLabel(s.Con, Field::kEquipment);
  ShowHelp(s.Con, Field::kEquipment);
  ReadKeyPress(s);
  Move move = MoveOf(s.Key);
  // A click on EQUIPMENT while it is current opens it, as Enter does.
  if (s.Key.LastKey == keys::kEnter || move == Move{MoveKind::kToField, Field::kEquipment}) {
    // The backpack editor's Esc closes only it: the field's action runs again.
    EquipmentWindow(s);
    move = MoveKind::kStay;
  }
  SetRole(s.Con, Role::kSheet);
  WriteLabel(s.Con, Field::kEquipment);
  return move;
}

// Runs the field's action; gives the move the user asked for there. `opening`: the sheet has just
// opened, and the spoken line says so.
Move RunFieldAction(Session& s, Field field, Move arrived, bool opening) {
  s.Spoken = opening ? SpokenSheetOpening(s, field) : SpokenField(s, field);
  switch (FieldInfoOf(field).Action) {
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
  return MoveKind::kStay;
}

// The field `move` leads to from the current one. A click away from Strength passes over nothing,
// where Down passes the exceptional-strength field: the mark beside the value is brought up to it
// as that does, so that no mark of a strength typed away stays.
Field MoveOn(Session& s, Move move) {
  if (s.CurField == Field::kStrength && move.Kind == MoveKind::kToField &&
      move.To != Field::kExtraStrength) {
    SetRole(s.Con, Role::kSheet);
    if (ExtraStrengthAvailable(s.WorkingCharacter))
      ShowStrengthMark(s.Con, s.WorkingCharacter);
    else
      BlankStrengthMark(s.Con, s.WorkingCharacter);
  }
  return NextField(s.CurField, move, s.WorkingCharacter);
}

// True when the exit menu's (or the conflict window's) choice ends the editing; the open save, for
// a store, goes to `store`.
bool EndsEditing(Session& s, StoreCheck check, std::unique_ptr<HeadStore>& store) {
  if (check.Choice == StoreChoice::kContinue) return false;
  s.SaveOnExit = check.Choice == StoreChoice::kStore;
  store = std::move(check.Store);
  // A grant is for a mage: it does not outlive a change to a class without mage spells.
  if (!InMageClasses(s.WorkingCharacter.Class)) s.GrantAllMageSpells = false;
  return true;
}

std::unique_ptr<HeadStore> EditFromCurrentField(Session& s, bool opening) {
  std::unique_ptr<HeadStore> store;
  Move move = MoveKind::kStay;
  for (;;) {
    move = RunFieldAction(s, s.CurField, move, opening);
    opening = false;
    s.CurField = MoveOn(s, move);
    if (move.Kind != MoveKind::kExitMenu) continue;
    // Only the last opening of the menu counts.
    s.SaveOnExit = false;
    if (EndsEditing(s, ExitMenu(s), store)) return store;
    // Continue: the same field's action runs again, without a move; a click on a field that
    // closed the menu goes there.
    move = MoveOf(s.Key);
    if (move.Kind != MoveKind::kToField) move = MoveKind::kStay;
    s.CurField = MoveOn(s, move);
  }
}

}  // namespace

std::unique_ptr<HeadStore> EditCharacter(Session& s) {
  s.CurField = kFirstField;
  return EditFromCurrentField(s, true);
}

std::unique_ptr<HeadStore> ResumeAfterChangedStore(Session& s) {
  s.SaveOnExit = false;
  // The colours the "Saving character stats" box left would go into the sheet's blanks.
  SetRole(s.Con, Role::kPlain);
  ShowCharacterSheet(s);
  std::unique_ptr<HeadStore> store;
  if (EndsEditing(s, CheckStore(s), store)) return store;
  return EditFromCurrentField(s, false);
}

}  // namespace morvaken
