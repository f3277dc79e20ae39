#include "screen/input.h"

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

}  // namespace morvaken
