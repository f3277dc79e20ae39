// The Windows console's input events and cells in the program's terms, and back: pure, so tests
// feed them made-up events.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "base/keys.h"
#include "screen/console.h"

namespace morvaken {

// The pieces of the console device that need no console, so tests can feed them made-up events.
namespace win_console {

// The key for the program, or nothing for a key the program does not get (key releases, lone
// modifiers, keys without a meaning here).
std::optional<KeyPress> TranslateKey(const KEY_EVENT_RECORD& key);

// The pointer event in a console mouse event, on the 80x25 grid whose top left cell is `origin`
// in the buffer: the left button pressed (down now, up in `buttons_before`, the buttons held
// before the event; the console's double click is such a press too), the wheel turned. Nothing for
// a release, a move, any other button, the horizontal wheel, or a cell off the grid.
std::optional<Pointer> TranslateMouse(const MOUSE_EVENT_RECORD& mouse, COORD origin,
                                      DWORD buttons_before);

// Where the mouse's events are read against: the window's top left in the buffer, and the buttons
// held before the event.
struct MouseState {
  COORD Origin{};
  DWORD Buttons = 0;
};

// What one console input event means to the device.
struct InputStep {
  enum StepKind { kIgnore, kKey, kResize };
  StepKind Kind = kIgnore;
  KeyPress Key;    // kKey: as TranslateKey, or a pointer event as TranslateMouse
  int Repeat = 1;  // kKey: how many presses the event stands for (a held key)
  bool operator==(const InputStep&) const = default;
};

InputStep Step(const INPUT_RECORD& record, const MouseState& mouse = {});

// One cell as the console stores it: the glyph's Unicode character, foreground | background << 4.
CHAR_INFO ToCharInfo(const Cell& cell);

// A stretch of one row whose cells changed: columns First..Last, all 1-based.
struct Run {
  int Row = 0, First = 0, Last = 0;
  bool operator==(const Run&) const = default;
};

// The runs of `now` that differ from `before`, row by row, left to right; with no `before`, every
// row whole. The cursor is not part of it.
std::vector<Run> ChangedRuns(const Console* before, const Console& now);

}  // namespace win_console

}  // namespace morvaken
