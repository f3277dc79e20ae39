#include "picker/picker.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/program_end.h"
#include "picker/spoken_cell.h"
#include "saves/catalogue.h"
#include "screen/drawing.h"
#include "screen/input.h"

namespace morvaken {
namespace {

constexpr int kTopSave = kSaveSlots - 1;
constexpr int kTopChar = kPartySlots - 1;

// The grid's one rule of places: save i's column and title box, party slot j's row. A title box
// spans from the column's left line to 19 columns right of its first cell.
int CellColumn(int save) {
  return 11 * save + 2;
}
int BoxLeft(int save) {
  return CellColumn(save) - 1;
}
int BoxRight(int save) {
  return CellColumn(save) + 19;
}
int CellRow(int slot) {
  return 2 * slot + 14;
}
int TitleRow(int save) {
  return 2 * save + 2;
}

}  // namespace

void DrawPickerHelp(Console& con) {
  SetRole(con, Role::kPickerHelpFrame);
  DrawFrame(con, 47, 2, 77, 5);
  SetRole(con, Role::kBackdrop);
  con.GotoXY(48, 6);
  con.Write(std::string(31, static_cast<char>(176)));
  for (int row : {5, 4, 3}) {
    con.GotoXY(78, row);
    con.WriteChar(176);
  }
  SetRole(con, Role::kPickerHelp);
  con.GotoXY(48, 2);
  con.Write(" Use the cursor keys to move");
  con.GotoXY(48, 3);
  con.Write("  to the desired character, ");
  con.GotoXY(48, 4);
  con.Write(" then hit <ENTER> to choose.");
  con.GotoXY(48, 5);
  con.Write("<ESC> to exit MORVAKEN");
  SetRole(con, Role::kPlain);
}

namespace {

void PrepareScreen(Session& s) {
  Console& con = s.Con;
  SetBackgroundOf(con, Role::kPlain);
  con.ClrScr();
  SetRole(con, Role::kBackdrop);
  s.GrantAllMageSpells = false;
  con.GotoXY(1, 1);
  // One cell short of the whole screen, so writing the last cell does not scroll it.
  con.Write(std::string(Console::kCols * Console::kRows - 1, static_cast<char>(178)));
  for (int row = 1; row < Console::kRows; ++row) {
    con.GotoXY(Console::kCols, row);
    con.WriteChar(' ');
  }
  DrawPickerHelp(con);
  SetRole(con, Role::kTitle);
  con.GotoXY(23, 1);
  con.Write("Eye of the Beholder II");
  SetRole(con, Role::kPlain);
}

[[noreturn]] void EndNoSavedGame(Console& con) {
  SetRole(con, Role::kPlain);
  con.ClrScr();
  con.GotoXY(1, 2);
  SetRole(con, Role::kNotice);
  con.WriteLn("No saved games found.");
  SetRole(con, Role::kPlain);
  con.WriteLn("This program must be run from your VID2 directory");
  con.WriteLn("and saved games must be present.");
  throw ProgramEnd{0,
                   "No saved games found.\n"
                   "This program must be run from your VID2 directory\n"
                   "and saved games must be present.\n",
                   ""};
}

// Row of the table: `left` and `right` at the outer edges, `cross` where a column line meets it,
// `fill` between.
void DrawTableRow(Console& con, int row, uint8_t left, uint8_t cross, uint8_t fill, uint8_t right) {
  con.GotoXY(1, row);
  con.WriteChar(left);
  for (int col = 2; col <= 75; ++col) {
    const bool line = col <= 56 && (col - 1) % 11 == 0;  // columns 12, 23, 34, 45, 56
    con.WriteChar(line ? cross : fill);
  }
  con.WriteChar(right);
}

void DrawGrid(Console& con) {
  SetRole(con, Role::kPickerFrame);
  // Each title box is drawn over the one before it, and so is its click target.
  for (int i = 0; i < kSaveSlots; ++i) {
    DrawFrame(con, BoxLeft(i), TitleRow(i) - 1, BoxRight(i), 13);
    con.Mark(BoxLeft(i), TitleRow(i) - 1, BoxRight(i), 13,
             PlaceTarget({Place::Kind::kSaveTitle, static_cast<uint8_t>(i), 0}));
  }
  for (int i = 1; i < kSaveSlots; ++i) {
    con.GotoXY(BoxRight(i - 1), TitleRow(i) - 1);
    con.WriteChar(202);
  }
  for (int i = 1; i < kSaveSlots; ++i) {
    con.GotoXY(BoxLeft(i), 13);
    con.WriteChar(206);
  }
  con.GotoXY(1, 13);
  con.WriteChar(204);
  con.GotoXY(76, 13);
  con.WriteChar(185);
  for (int row = 14; row <= 24; ++row) {
    if (row % 2 == 1)
      DrawTableRow(con, row, 204, 206, 205, 185);
    else
      DrawTableRow(con, row, 186, 186, ' ', 186);
  }
  DrawTableRow(con, 25, 200, 202, 205, 188);
}

// Shown for a character in use whose name bytes hold nothing the scan keeps; its « and » are
// bytes no name can hold, so it cannot be taken for one.
constexpr std::string_view kNameless = "\xAEnameless\xAF";

// A name as cells, padded to `width`: a control byte in a save shows as its glyph and moves
// nothing.
void WriteNamePadded(Console& con, int x, int y, int width, std::string_view name) {
  con.GotoXY(x, y);
  con.WriteCells(name);
  con.Write(
      std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(name.size()))), ' '));
}

std::string_view ShownCharName(const Session& s, int i, int j) {
  const std::string& name = s.CharNames[i][j];
  return name.empty() && s.CharInUse[i][j] ? kNameless : std::string_view(name);
}

void WriteSaveColumn(Session& s, int i) {
  WriteNamePadded(s.Con, CellColumn(i), TitleRow(i), 19, s.SaveNames[i]);
  for (int j = 0; j < kPartySlots; ++j)
    WriteNamePadded(s.Con, CellColumn(i), CellRow(j), 10, ShownCharName(s, i, j));
}

// A party cell takes a click between its column's lines; the last column is the wide one.
void MarkSaveColumn(Console& con, int i) {
  const int right = i + 1 < kSaveSlots ? BoxLeft(i + 1) - 1 : BoxRight(i) - 1;
  for (int j = 0; j < kPartySlots; ++j)
    con.Mark(
        CellColumn(i), CellRow(j), right, CellRow(j),
        PlaceTarget({Place::Kind::kPickerCell, static_cast<uint8_t>(i), static_cast<uint8_t>(j)}));
}

bool SaveEmpty(const Session& s, int n) {
  return s.SaveNames[n].empty();
}

bool LastTwoEmpty(const Session& s, int save) {
  return !s.CharInUse[save][4] && !s.CharInUse[save][5];
}
bool LastTwoEmpty(const Session& s) {
  return LastTwoEmpty(s, s.CurSave);
}

// The keys' rules of where the cursor may rest: never on a save with an empty name, and on the
// sixth row only where the fifth or sixth holds a character.
bool Reachable(const Session& s, int save, int slot) {
  return !SaveEmpty(s, save) && !(slot == kTopChar && LastTwoEmpty(s, save));
}

// Steps CurSave by `step` while it rests on a save with an empty name, wrapping at either end.
// One round at most: PickCharacter never gets here without a named save.
void SkipEmptySaves(Session& s, int step) {
  for (int i = 0; i < kSaveSlots && SaveEmpty(s, s.CurSave); ++i)
    s.CurSave = (s.CurSave + step + kSaveSlots) % kSaveSlots;
}

void Highlight(Session& s) {
  Console& con = s.Con;
  SetRole(con, Role::kPickerSave);
  WriteSaveColumn(s, s.CurSave);
  const bool in_use = s.CharInUse[s.CurSave][s.CurChar];
  SetRole(con, in_use ? Role::kHighlight : Role::kHighlightEmpty);
  WriteNamePadded(con, CellColumn(s.CurSave), CellRow(s.CurChar), 10,
                  in_use ? ShownCharName(s, s.CurSave, s.CurChar) : "CREATE?");
}

void RemoveHighlight(Session& s) {
  SetRole(s.Con, Role::kPickerName);
  WriteSaveColumn(s, s.CurSave);
}

// A click: on a cell the keys can reach, the cursor goes there, and a click on the highlighted
// cell (or a double click) opens it as Enter (true); on a save's title box, that save.
bool PointCursor(Session& s) {
  const Place p = s.Key.Pointed;
  if (p.Index >= kSaveSlots || p.Row >= kPartySlots) return false;
  if (p.What == Place::Kind::kSaveTitle) {
    if (!SaveEmpty(s, p.Index)) s.CurSave = p.Index;
  } else if (p.What == Place::Kind::kPickerCell && Reachable(s, p.Index, p.Row)) {
    const bool highlighted = p.Index == s.CurSave && p.Row == s.CurChar;
    s.CurSave = p.Index;
    s.CurChar = p.Row;
    return highlighted || s.Key.IsDoubleClick();
  }
  return false;
}

// True when the input opens the cell the cursor is on.
bool MoveCursor(Session& s) {
  if (s.Key.IsPointed()) return PointCursor(s);
  switch (s.Key.LastScan) {
    case keys::kHome:
    case keys::kPgUp:
      s.CurSave = 0;
      SkipEmptySaves(s, +1);
      s.CurChar = 0;
      break;
    case keys::kUp:
      if (s.CurChar > 0) --s.CurChar;
      break;
    case keys::kLeft:
      if (s.CurSave > 0) {
        --s.CurSave;
        SkipEmptySaves(s, -1);
      }
      break;
    case keys::kRight:
      if (s.CurSave < kTopSave) {
        ++s.CurSave;
        SkipEmptySaves(s, +1);
      }
      break;
    case keys::kDown:
      if (s.CurChar < kTopChar) {
        ++s.CurChar;
        if (s.CurChar == kTopChar && LastTwoEmpty(s)) s.CurChar = kTopChar - 1;
      }
      break;
    case keys::kEnd:
    case keys::kPgDn:
      s.CurSave = kTopSave;
      SkipEmptySaves(s, -1);
      s.CurChar = LastTwoEmpty(s) ? kTopChar - 1 : kTopChar;
      break;
    default:
      break;
  }
  return s.Key.LastKey == keys::kEnter;
}

}  // namespace

PickerChoice PickCharacter(Session& s) {
  PrepareScreen(s);

  bool any_file = false;
  const std::array<std::string, kSaveSlots> paths = SavePaths(s.Files, s.SaveDir);
  for (int n = 0; n < kSaveSlots; ++n)
    any_file = ScanSave(s.Files, paths[static_cast<size_t>(n)], n, s) || any_file;
  bool any_name = false;
  for (int n = 0; n < kSaveSlots; ++n) any_name = any_name || !SaveEmpty(s, n);
  // With no save that can take the cursor the loop below could not rest anywhere.
  if (!any_file || !any_name) EndNoSavedGame(s.Con);

  DrawGrid(s.Con);
  SetRole(s.Con, Role::kPickerName);
  for (int i = 0; i < kSaveSlots; ++i) {
    WriteSaveColumn(s, i);
    MarkSaveColumn(s.Con, i);
  }

  for (;;) {
    SkipEmptySaves(s, -1);
    if (s.CurChar == kTopChar && LastTwoEmpty(s)) s.CurChar = kTopChar - 1;
    Highlight(s);
    s.Spoken = SpokenPickerCell(s, s.CurSave, s.CurChar);
    ReadKeyPress(s);
    RemoveHighlight(s);
    if (s.Key.LastKey == keys::kEsc) return PickerChoice::kLeave;
    if (MoveCursor(s)) return PickerChoice::kOpen;
  }
}

}  // namespace morvaken
