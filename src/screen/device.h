// What a platform's screen and keyboard do, and nothing more: the terminal above it (Terminal,
// device_terminal.h) decides what to show and what an input means, the same way on every one.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/keys.h"

namespace morvaken {

class Console;

// The device's inputs, as they come.
namespace device_input {
// Nothing came within the wait.
struct Nothing {
  bool operator==(const Nothing&) const = default;
};
// The device's size changed; it has taken the new size in, and its next paint sends every cell.
struct Resized {
  bool operator==(const Resized&) const = default;
};
// The user asked to suspend the program (a shell job's Ctrl+Z): Device::Suspend.
struct SuspendAsked {
  bool operator==(const SuspendAsked&) const = default;
};
// The program was stopped and continued from outside: Device::Resume.
struct Continued {
  bool operator==(const Continued&) const = default;
};
// The input is gone. `Why` (a literal) is said after "morvaken: "; null, the run ends quietly
// (the page starting the program again on other saves).
struct Ended {
  const char* Why = nullptr;
  bool operator==(const Ended&) const = default;
};
}  // namespace device_input

// A key (never one with a pointer in it), a press of the left button or a turn of the wheel on a
// cell (a double click is for the terminal to tell), or one of the above.
using DeviceInput =
    std::variant<device_input::Nothing, KeyPress, Pointer, device_input::Resized,
                 device_input::SuspendAsked, device_input::Continued, device_input::Ended>;

struct DeviceSize {
  int Cols = 0, Rows = 0;
  bool operator==(const DeviceSize&) const = default;
};

class Device {
 public:
  virtual ~Device() = default;

  // The cells the device shows now. Where it has no event for a change of size, it looks each
  // time it is asked, and a change it finds makes its next paint send every cell.
  virtual DeviceSize Size() = 0;
  // Shows rows 1 to `rows` of `console` at the device's top left, the cursor (when on) at
  // `cursor_column`, `cursor_row`, which lie within them.
  virtual void PaintCells(const Console& console, int rows, int cursor_column, int cursor_row) = 0;
  // Shows only `lines`, from the top left, in the device's plain colours.
  virtual void PaintNotice(const std::vector<std::string>& lines) = 0;
  virtual void ShowCursor(bool visible) = 0;
  // True when the device shows no colours.
  virtual bool Monochrome() const { return false; }
  // Gives the screen and keyboard back in their normal state; safe to call more than once.
  virtual void Leave() = 0;

  // The next input within `wait_ms` milliseconds: 0, only what is there already; negative, as
  // long as it takes.
  virtual DeviceInput Next(int wait_ms) = 0;
  // After SuspendAsked: gives the screen back, stops until continued, takes it again.
  virtual void Suspend() {}
  // After Continued: takes the keyboard's modes again, which the shell may have changed.
  virtual void Resume() {}

  // A character is open (true) or the picker is up; for a device with a use for it (the page asks
  // before it is closed while one is).
  virtual void SetEditing(bool /*editing*/) {}
  // A line for a screen reader; a device that cannot speak ignores it.
  virtual void Speak(std::string_view /*line*/) {}
};

}  // namespace morvaken
