#include "screen/kit.h"

#include <algorithm>
#include <string>

namespace morvaken {

void SetCursorShape(Screen& screen, int shape) {
  uint16_t word = 0x2000;
  if (shape == kCursorNormal) word = screen.Term.Monochrome() ? 0x0C0D : 0x0607;
  screen.Term.SetCursorType(word);
}

namespace {

// A pointer event as the key or the place it stands for, by the target under it; false when it
// does nothing on this screen.
bool ResolvePointer(Screen& screen, KeyPress& input) {
  const Pointer p = input.Point;
  switch (p.What) {
    case Pointer::Action::kWheelUp:
    case Pointer::Action::kWheelDown:
      screen.Press = {};
      input = ExtendedKey(p.What == Pointer::Action::kWheelUp ? keys::kUp : keys::kDown);
      return true;
    case Pointer::Action::kClick:
    case Pointer::Action::kDoubleClick:
      break;
    case Pointer::Action::kNone:
      return false;
  }
  const bool again = screen.Press.Column == p.Column && screen.Press.Row == p.Row;
  // The second press of a gesture whose first press changed the screen was aimed at the screen
  // that is gone (a double click on "Save and exit" must not open a character in the picker).
  if (again && screen.Press.Clears != screen.Con.ClearCount()) return false;
  screen.Press = {p.Column, p.Row, screen.Con.ClearCount()};
  const Target target = screen.Con.TargetAt(p.Column, p.Row);
  if (target.Empty()) return false;
  if (target.Where.What == Place::Kind::kNone) {
    // A key: the first press of a double click gave it already.
    if (again && p.What == Pointer::Action::kDoubleClick) return false;
    input = KeyPress{target.Key, target.Scan, {}, {}};
    return true;
  }
  // A place keeps the press, so that a screen can take a double click as opening it.
  input.Pointed = target.Where;
  return true;
}

}  // namespace

void ReadKeyPress(Screen& screen) {
  bool shown = false;
  for (;;) {
    // Keys already waiting (a paste) are taken first and the screen is shown once after them:
    // showing it after each would take the terminal longer than the typing.
    if (!shown && !screen.Term.KeyWaiting()) {
      if (screen.Spoken != screen.Said) {
        screen.Said = screen.Spoken;
        screen.Term.Speak(screen.Said);
      }
      screen.Term.Show(screen.Con);
      shown = true;
    }
    KeyPress input = screen.Term.ReadKey();
    if (!input.IsPointer()) {
      screen.Press = {};
      screen.Key = input;
      return;
    }
    // A pointer event that does nothing leaves the screen as it was: read on.
    if (ResolvePointer(screen, input)) {
      screen.Key = input;
      return;
    }
  }
}

void ShowMovePrompt(Console& con) {
  SetRole(con, Role::kMovePrompt);
  con.GotoXY(18, 25);
  con.Write("Use cursor keys to move, ");
  const int esc = con.CursorColumn();
  con.Write("<ESC>");
  con.Mark(esc, 25, con.CursorColumn() - 1, 25, KeyTarget(keys::kEsc));
  con.Write(" when finished");
}

void DrawFrame(Console& con, int x1, int y1, int x2, int y2) {
  // What the frame covers can no longer be clicked.
  con.Unmark(x1, y1, x2, y2);
  con.GotoXY(x1, y1);
  con.WriteChar(201);
  con.GotoXY(x2, y1);
  con.WriteChar(187);
  con.GotoXY(x1, y2);
  con.WriteChar(200);
  con.GotoXY(x2, y2);
  con.WriteChar(188);
  for (int row : {y1, y2}) {
    con.GotoXY(x1 + 1, row);
    for (int col = x1 + 1; col <= x2 - 1; ++col) con.WriteChar(205);
  }
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    con.GotoXY(x1, row);
    con.WriteChar(186);
    con.GotoXY(x2, row);
    con.WriteChar(186);
  }
  const std::string blanks(static_cast<size_t>(std::clamp(x2 - x1 - 1, 0, 80)), ' ');
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    con.GotoXY(x1 + 1, row);
    con.Write(blanks);
  }
}

void WritePadded(Console& con, int x, int y, int width, std::string_view text) {
  con.GotoXY(x, y);
  con.Write(text);
  const int blanks = std::max(0, std::min(20, width - static_cast<int>(text.size())));
  con.Write(std::string(static_cast<size_t>(blanks), ' '));
}

void DrawBanner(Console& con) {
  SetRole(con, Role::kBanner);
  DrawFrame(con, 45, 1, 80, 5);
  con.GotoXY(47, 2);
  con.Write("   MORVAKEN for");
  con.GotoXY(47, 3);
  con.Write("     Eye of the Beholder II");
  SetRole(con, Role::kPlain);
}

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

void DrawSavingBox(Console& con) {
  SetRole(con, Role::kNoticeFrame);
  con.ClrScr();
  DrawFrame(con, 29, 5, 54, 7);
  SetRole(con, Role::kNotice);
  con.GotoXY(31, 6);
  con.Write("Saving character stats");
}

bool IsFieldMoveKey(uint8_t scan) {
  switch (scan) {
    case keys::kHome:
    case keys::kUp:
    case keys::kPgUp:
    case keys::kEnd:
    case keys::kDown:
    case keys::kPgDn:
      return true;
    default:
      return false;
  }
}

std::string PadCut(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(std::max(width, 0))));
  out.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return out;
}

std::string TitleTab(std::string_view title) {
  std::string out(1, static_cast<char>(181));
  out += ' ';
  out += title;
  out += ' ';
  out += static_cast<char>(198);
  return out;
}

}  // namespace morvaken
