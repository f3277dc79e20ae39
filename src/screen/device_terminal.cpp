/*
 * Stands between the console's grid and a device. Show keeps a copy of the grid, and Paint sends
 * either that copy or a size notice, recording which one is up and how many rows show. ReadKey
 * uses this record to drop or translate input, and repaints by itself after a resize, suspend or
 * continue. KeyWaiting may fetch one input early, which ReadKey then takes first.
 */
#include "screen/device_terminal.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/program_end.h"
#include "screen/size_notice.h"

namespace morvaken {

namespace {

bool RowHoldsTarget(const Console& console, int row) {
  for (int col = 1; col <= Console::kCols; ++col)
    if (!console.TargetAt(col, row).Empty()) return true;
  return false;
}

}  // namespace

bool RaisesBottomRow(const Console& console, int rows) {
  // Only a device exactly one row short qualifies: with 24 rows, row 25 takes the place of row 24
  // if it has something to click.
  return rows == Console::kRows - 1 && RowHoldsTarget(console, Console::kRows);
}

Console AsShownIn(const Console& console, int rows) {
  Console shown = console;
  if (!RaisesBottomRow(console, rows)) return shown;
  // GotoXY counts from the window's corner, so the full window makes its arguments screen
  // coordinates. It also keeps row 25 below the target row, so the glyph in column 80 wraps
  // without scrolling.
  shown.Window(1, 1, Console::kCols, Console::kRows);
  for (int col = 1; col <= Console::kCols; ++col) {
    const Cell& cell = console.At(col, Console::kRows);
    shown.GotoXY(col, rows);
    shown.TextColor(cell.Fg + (cell.Blink ? 16 : 0));
    shown.TextBackground(cell.Bg);
    shown.WriteCells(std::string(1, static_cast<char>(cell.Ch)));
    // Empty targets are copied too, which removes those of the row being covered.
    shown.Mark(col, rows, col, rows, console.TargetAt(col, Console::kRows));
  }
  return shown;
}

DeviceTerminal::DeviceTerminal(std::unique_ptr<Device> device, Clock clock)
    : owned_(std::move(device)), device_(*owned_), clock_(std::move(clock)) {}

DeviceTerminal::DeviceTerminal(Device& device, Clock clock)
    : device_(device), clock_(std::move(clock)) {}

DeviceTerminal::~DeviceTerminal() {
  Leave();
}

void DeviceTerminal::Leave() {
  if (left_) return;
  // Set before the call, so the device is asked to leave only once even if that call throws.
  left_ = true;
  device_.Leave();
}

void DeviceTerminal::Paint(bool fresh) {
  const DeviceSize size = device_.Size();
  const bool resized = size != size_;
  size_ = size;
  if (!ShowsScreen(size.Cols, size.Rows)) {
    std::vector<std::string> lines = SizeNoticeLines(size.Cols, size.Rows, editing_);
    // The notice changes only with the size and the editing: painted again only then.
    if (!notice_up_ || fresh || resized || lines != notice_) device_.PaintNotice(lines);
    // Unlike the painting, speech is not repeated for a fresh paint with the same words.
    if (!notice_up_ || lines != notice_)
      device_.Speak(SizeNoticeText(size.Cols, size.Rows, editing_));
    notice_ = std::move(lines);
    notice_up_ = true;
    return;
  }
  // Speak holds lines back while the notice is up; the latest one is said now.
  if (notice_up_) device_.Speak(spoken_);
  notice_up_ = false;
  shown_rows_ = std::min(size.Rows, Console::kRows);
  bottom_row_raised_ = RaisesBottomRow(last_, shown_rows_);
  // The cursor never stands below the lines there are (only the hidden one rests on row 25).
  const int cursor_row = std::min(last_.CursorRow(), shown_rows_);
  if (bottom_row_raised_)
    device_.PaintCells(AsShownIn(last_, shown_rows_), shown_rows_, last_.CursorColumn(),
                       cursor_row);
  else
    device_.PaintCells(last_, shown_rows_, last_.CursorColumn(), cursor_row);
}

void DeviceTerminal::Show(const Console& console) {
  if (left_) return;
  // The copy lets Paint run again later without the caller.
  last_ = console;
  Paint(false);
}

void DeviceTerminal::Speak(std::string_view line) {
  spoken_ = line;
  if (!notice_up_) device_.Speak(spoken_);
}

void DeviceTerminal::SetCursorType(uint16_t shape) {
  if (left_) return;
  // Start bit 0x20 hides it; every other shape is the device's one cursor.
  device_.ShowCursor((shape & 0x2000) == 0);
}

void DeviceTerminal::SetEditing(bool editing) {
  if (editing == editing_) return;
  editing_ = editing;
  device_.SetEditing(editing);
  if (!left_ && notice_up_) Paint(false);  // the notice's words change with it
}

bool DeviceTerminal::KeyWaiting() {
  if (left_) return false;
  while (!ahead_) {
    DeviceInput input = device_.Next(0);
    if (std::holds_alternative<device_input::Nothing>(input)) return false;
    ahead_ = std::move(input);
  }
  // A resize or an end of input also stays in ahead_ and answers false until ReadKey takes it.
  return std::holds_alternative<KeyPress>(*ahead_) || std::holds_alternative<Pointer>(*ahead_);
}

Pointer DeviceTerminal::Pressed(Pointer point) {
  // With 24 rows and the bottom row raised, a press on row 24 counts as row 25, where the console
  // has the target.
  if (bottom_row_raised_ && point.Row == shown_rows_) point.Row = Console::kRows;
  if (point.What == Pointer::Action::kDoubleClick) point.What = Pointer::Action::kClick;
  const bool press = point.What == Pointer::Action::kClick;
  const int64_t now = press ? clock_() : last_press_ms_;
  if (press && last_press_.What == Pointer::Action::kClick && point.Column == last_press_.Column &&
      point.Row == last_press_.Row && now - last_press_ms_ <= kDoubleClickMs)
    point.What = Pointer::Action::kDoubleClick;
  // A double click is stored as such, so three quick presses on a cell give click, double click,
  // click. A wheel turn is stored as well and separates the presses around it.
  last_press_ = point;
  last_press_ms_ = now;
  return point;
}

KeyPress DeviceTerminal::ReadKey() {
  if (left_) throw std::runtime_error("the terminal has been left");
  for (;;) {
    DeviceInput input = ahead_ ? std::move(*ahead_) : device_.Next(-1);
    // A moved-from optional still holds a value; without the reset the next call would read it
    // again.
    ahead_.reset();
    if (const KeyPress* key = std::get_if<KeyPress>(&input)) {
      if (notice_up_) {
        // Only the notice is up: in the picker Esc or q leave; no other key does anything.
        if (SizeNoticeLeaves(*key, editing_)) throw ProgramEnd{0, "", ""};
        continue;
      }
      last_press_ = {};  // a key between two presses makes them two clicks
      return *key;
    }
    if (const Pointer* point = std::get_if<Pointer>(&input)) {
      if (notice_up_) continue;  // no grid to point at
      const Pointer pressed = Pressed(*point);
      return PointerKey(pressed.What, pressed.Column, pressed.Row);
    }
    if (const auto* ended = std::get_if<device_input::Ended>(&input)) {
      if (ended->Why == nullptr) throw ProgramEnd{};
      throw std::runtime_error(ended->Why);
    }
    if (std::holds_alternative<device_input::SuspendAsked>(input)) {
      device_.Suspend();
    } else if (std::holds_alternative<device_input::Continued>(input)) {
      device_.Resume();
    } else if (!std::holds_alternative<device_input::Resized>(input)) {
      continue;  // nothing came; wait again
    }
    // Reached only after a resize, suspend or continue. The fresh flag sends even an unchanged
    // notice again, as the device's screen may have been given up meanwhile.
    Paint(true);
  }
}

}  // namespace morvaken
