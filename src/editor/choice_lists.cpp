#include <span>
#include <string>
#include <string_view>

#include "editor/sheet.h"
#include "editor/side_windows.h"
#include "editor/tables.h"
#include "screen/kit.h"

namespace morvaken {

namespace {

// What tells the three lists apart; everything else they share.
struct ListFamily {
  uint8_t Character::*Field;
  std::span<const std::string_view> Names;
  std::string_view Heading;
  int Width;     // of a name, in the list and on the sheet
  int SheetRow;  // the sheet value stands at column 15 of this row
  bool IsClass;  // stores at every letter and redraws the class rows and the strength mark
};

constexpr int kFirstRow = 9;  // entry i stands on row 9 + i
constexpr int kMarkColumn = 47;
constexpr int kLetterColumn = 58;
constexpr int kNameColumn = 60;
constexpr int kSheetColumn = 15;

std::string LetterAndBlank(int i) {
  return {static_cast<char>('A' + i), ' '};
}

void WriteEntry(Console& con, const ListFamily& f, int i) {
  con.TextColor(kLightBlue);
  con.GotoXY(kLetterColumn, kFirstRow + i);
  con.Write(LetterAndBlank(i));
  con.TextColor(kRed);
  WritePadded(con, kNameColumn, kFirstRow + i, f.Width, f.Names[static_cast<size_t>(i)]);
}

void Mark(Console& con, const ListFamily& f, int i) {
  con.TextColor(kWhite);
  con.TextBackground(kLightGrey);
  con.GotoXY(kMarkColumn, kFirstRow + i);
  con.Write("Current-=> ");
  con.Write(LetterAndBlank(i));
  WritePadded(con, kNameColumn, kFirstRow + i, f.Width, f.Names[static_cast<size_t>(i)]);
}

void Unmark(Console& con, const ListFamily& f, int i) {
  con.TextColor(kRed);
  con.TextBackground(kLightGrey);
  con.GotoXY(kMarkColumn, kFirstRow + i);
  con.Write(std::string(11, ' '));
  WriteEntry(con, f, i);
}

// A new class changes the class columns and whether exceptional strength applies.
void RedrawClassOnSheet(Session& s) {
  Console& con = s.Con;
  const Character& c = s.WorkingCharacter;
  NormalColours(con);
  ShowClassRows(s);
  if (c.Strength.Second != 18) return;
  con.GotoXY(20, 5);
  if (InFighterClasses(c.Class)) {
    con.Write("/");
    con.WriteInt(c.ExtraStrength.Second);
    con.Write("   ");
  } else {
    con.Write("    ");
  }
}

bool IsListEnd(const KeyPress& key) {
  if (key.LastKey == 13 || key.LastKey == 27) return true;
  return key.LastKey == 0 && IsFieldMoveKey(key.LastScan);
}

// The entry a letter picks, or -1.
int LetterIndex(uint8_t key, int count) {
  if (key >= 'A' && key < 'A' + count) return key - 'A';
  if (key >= 'a' && key < 'a' + count) return key - 'a';
  return -1;
}

void RunList(Session& s, const ListFamily& f) {
  Console& con = s.Con;
  const int count = static_cast<int>(f.Names.size());

  con.TextColor(kLightBlue);
  con.TextBackground(kLightGrey);
  DrawFrame(con, 45, 6, 80, 24);
  con.GotoXY(50, 6);
  con.Write(TitleTab("Help Window"));
  con.GotoXY(47, 7);
  con.Write("Choose a letter to pick a new");
  con.GotoXY(60, 8);
  con.Write(f.Heading);
  for (int i = 0; i < count; ++i) WriteEntry(con, f, i);

  // A byte beyond the table has no row: its row would lie on or below the frame.
  int cur = s.WorkingCharacter.*f.Field;
  if (cur < count) Mark(con, f, cur);

  s.Key = KeyPress{};
  for (;;) {
    ReadKeyPress(s);
    if (IsListEnd(s.Key)) break;
    const int picked = LetterIndex(s.Key.LastKey, count);
    if (picked < 0) continue;
    if (cur < count) Unmark(con, f, cur);
    if (s.Key.LastKey >= 'a') s.Key.LastKey = static_cast<uint8_t>(s.Key.LastKey - 32);
    cur = picked;
    if (f.IsClass) {
      s.WorkingCharacter.*f.Field = static_cast<uint8_t>(cur);
      RedrawClassOnSheet(s);
    }
    EditingColours(con);
    WritePadded(con, kSheetColumn, f.SheetRow, f.Width, f.Names[static_cast<size_t>(cur)]);
    Mark(con, f, cur);
  }
  s.WorkingCharacter.*f.Field = static_cast<uint8_t>(cur);
}

}  // namespace

void ChooseRaceSex(Session& s) {
  RunList(s, {&Character::RaceSex, RaceSexNames, "RACE & SEX", 15, 13, false});
}

void ChooseClass(Session& s) {
  RunList(s, {&Character::Class, ClassNames, "CLASS", 19, 14, true});
}

void ChooseAlignment(Session& s) {
  RunList(s, {&Character::Alignment, AlignmentNames, "ALIGNMENT", 15, 15, false});
}

}  // namespace morvaken
