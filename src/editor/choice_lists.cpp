#include "editor/choice_lists.h"

#include <span>
#include <string>
#include <string_view>

#include "editor/fields.h"
#include "editor/sheet.h"
#include "editor/side_window.h"
#include "editor/spoken.h"
#include "editor/value_names.h"
#include "screen/drawing.h"
#include "screen/input.h"

namespace morvaken {

namespace {

// What tells the three lists apart; everything else they share.
struct ListFamily {
  uint8_t Character::*Member;
  std::span<const std::string_view> Names;
  std::string_view Heading;
  Field OnSheet;  // where the value stands on the sheet, and its width there and in the list
  bool IsClass;   // stores at every letter and redraws the class rows and the strength mark
};

// Positions in the side window.
constexpr int kFirstRow = 3;  // entry i stands on row 3 + i
constexpr int kMarkColumn = 2;
constexpr int kLetterColumn = 13;
constexpr int kNameColumn = 15;

std::string LetterAndBlank(int i) {
  return {static_cast<char>('A' + i), ' '};
}

void WriteName(Console& con, SideWindow& window, const ListFamily& f, int i) {
  window.GotoXY(kNameColumn, kFirstRow + i);
  con.Write(PadCut(f.Names[static_cast<size_t>(i)], FieldInfoOf(f.OnSheet).Width));
}

void WriteEntry(Console& con, SideWindow& window, const ListFamily& f, int i) {
  SetRole(con, Role::kListFrame);
  window.WriteAt(kLetterColumn, kFirstRow + i, LetterAndBlank(i));
  SetRole(con, Role::kListName);
  WriteName(con, window, f, i);
}

void Mark(Console& con, SideWindow& window, const ListFamily& f, int i) {
  SetRole(con, Role::kListMark);
  window.WriteAt(kMarkColumn, kFirstRow + i, "Current-=> ");
  con.Write(LetterAndBlank(i));
  WriteName(con, window, f, i);
}

void Unmark(Console& con, SideWindow& window, const ListFamily& f, int i) {
  SetRole(con, Role::kListName);
  window.WriteAt(kMarkColumn, kFirstRow + i, std::string(11, ' '));
  WriteEntry(con, window, f, i);
}

// A new class changes the class columns and whether exceptional strength applies.
void RedrawClassOnSheet(Session& s) {
  Console& con = s.Con;
  const Character& c = s.WorkingCharacter;
  SetRole(con, Role::kSheet);
  ShowClassRows(con, c);
  if (c.Strength.Second != 18) return;
  con.GotoXY(kStrengthMarkX, kStrengthMarkY);
  if (InFighterClasses(c.Class)) {
    con.Write("/");
    con.WriteInt(c.ExtraStrength.Second);
    con.Write("   ");
  } else {
    con.Write("    ");
  }
}

// A click on another field ends the list as a move does; one on the list's own field does not.
bool IsListEnd(const KeyPress& key, const ListFamily& f) {
  if (key.IsPointed()) return key.Pointed != FieldPlace(f.OnSheet);
  if (key.LastKey == keys::kEnter || key.LastKey == keys::kEsc) return true;
  return key.LastKey == 0 && IsFieldMoveKey(key.LastScan);
}

// The entry a letter picks, or -1.
int LetterIndex(uint8_t key, int count) {
  if (key >= 'A' && key < 'A' + count) return key - 'A';
  if (key >= 'a' && key < 'a' + count) return key - 'a';
  return -1;
}

KeyPress RunList(Session& s, const ListFamily& f) {
  Console& con = s.Con;
  const int count = static_cast<int>(f.Names.size());

  SetRole(con, Role::kListFrame);
  SideWindow window(con, "Help Window", 5);
  window.WriteAt(2, 1, "Choose a letter to pick a new");
  window.WriteAt(kNameColumn, 2, f.Heading);
  for (int i = 0; i < count; ++i) {
    WriteEntry(con, window, f, i);
    window.MarkKey(kFirstRow + i,
                   static_cast<uint8_t>('A' + i));  // a click on the row is its letter
  }

  // A byte beyond the table names no entry, so nothing is marked until a letter picks one.
  int cur = s.WorkingCharacter.*f.Member;
  if (cur < count) Mark(con, window, f, cur);

  for (;;) {
    // Beyond the table only before a letter picks an entry, while the byte is still the sheet's.
    s.Spoken = SpokenListEntry(f.Heading, f.Names, cur, SpokenValue(s, f.OnSheet));
    ReadKeyPress(s);
    if (IsListEnd(s.Key, f)) break;
    const int picked = LetterIndex(s.Key.LastKey, count);
    if (picked < 0) continue;
    if (cur < count) Unmark(con, window, f, cur);
    cur = picked;
    if (f.IsClass) {
      s.WorkingCharacter.*f.Member = static_cast<uint8_t>(cur);
      RedrawClassOnSheet(s);
    }
    SetRole(con, Role::kHighlight);
    const FieldInfo& field = FieldInfoOf(f.OnSheet);
    con.GotoXY(field.X, field.Y);
    con.Write(PadCut(f.Names[static_cast<size_t>(cur)], field.Width));
    Mark(con, window, f, cur);
  }
  s.WorkingCharacter.*f.Member = static_cast<uint8_t>(cur);
  return s.Key;
}

}  // namespace

KeyPress ChooseRaceSex(Session& s) {
  return RunList(s, {&Character::RaceSex, kRaceSexNames, "RACE & SEX", Field::kRaceSex, false});
}

KeyPress ChooseClass(Session& s) {
  return RunList(s, {&Character::Class, kClassNames, "CLASS", Field::kClass, true});
}

KeyPress ChooseAlignment(Session& s) {
  return RunList(s,
                 {&Character::Alignment, kAlignmentNames, "ALIGNMENT", Field::kAlignment, false});
}

}  // namespace morvaken
