/*
 * Runs a one-line field: it paints the starting value, loops on ReadKeyPress to build the typed
 * text, and repaints the field in sheet colours once an input ends it. The starting value is only
 * shown, never copied into the typed text, so a field left alone gives an empty Text. Esc ends the
 * loop just as Enter does, typed text included; the caller tells them apart by Ending.
 */
#include "screen/line_editor.h"

#include <algorithm>
#include <utility>

#include "screen/drawing.h"
#include "screen/input.h"

namespace morvaken {

namespace {

constexpr int kTypedCapacity = 20;

bool EndsInput(const KeyPress& key, LineEnds ends) {
  if (IsFieldMoveKey(key.LastScan)) return true;
  switch (key.LastScan) {
    case keys::kLeft:
      return ends.Left;
    case keys::kRight:
      return ends.Right;
    default:
      return false;
  }
}

}  // namespace

LineInput EditLine(Screen& screen, int x, int y, int width, std::string_view init, LineEnds ends,
                   uint8_t highest) {
  Console& con = screen.Con;
  // The typed text must hold at least one character for the overwrite rule to work.
  width = std::clamp(width, 1, kTypedCapacity);
  std::string typed;
  // What is said while nothing is typed: the caller's words for the field.
  const std::string untyped = screen.Spoken;

  SetRole(con, Role::kHighlight);
  con.GotoXY(x, y);
  con.WriteCells(PadCut(init, width));

  for (;;) {
    screen.Spoken = typed.empty() ? untyped : typed;
    ReadKeyPress(screen);
    const uint8_t ch = screen.Key.LastKey;
    // Tested before ch == 0, since a place also comes with LastKey 0 and would be passed over as
    // an extended key that ends nothing.
    if (screen.Key.IsPointed()) {
      if (screen.Key.Pointed != ends.Self) break;
      continue;
    }
    if (ch == 0) {
      if (EndsInput(screen.Key, ends)) break;
      continue;
    }
    if (ch == keys::kEnter || ch == keys::kEsc) break;
    if (ch == keys::kBackspace) {
      if (!typed.empty()) {
        typed.pop_back();
        SetRole(con, Role::kHighlight);
        con.GotoXY(x + static_cast<int>(typed.size()), y);
        con.WriteChar(' ');
      }
      continue;
    }
    if (ch < 32 || ch > highest) continue;

    SetRole(con, Role::kHighlight);
    if (typed.empty()) {
      // The first character replaces the whole shown value.
      con.GotoXY(x, y);
      con.Write(std::string(static_cast<size_t>(width), ' '));
    }
    // A full field keeps taking characters in its last cell: at width 3, "abc" and then d gives
    // "abd".
    if (static_cast<int>(typed.size()) < width)
      typed.push_back(static_cast<char>(ch));
    else
      typed.back() = static_cast<char>(ch);
    WritePadded(con, x, y, width, typed);
  }

  // For blanks only, find_last_not_of gives npos and npos + 1 is 0, so everything is erased and
  // the starting value is shown again.
  typed.erase(typed.find_last_not_of(' ') + 1);
  SetRole(con, Role::kSheet);
  con.GotoXY(x, y);
  con.WriteCells(PadCut(typed.empty() ? init : std::string_view(typed), width));
  return {std::move(typed), screen.Key};
}

}  // namespace morvaken
