// The one terminal of the program, over whichever device the platform has: what is shown (the
// screen, or the size notice when the device is too small; row 25 in row 24's place when it holds
// a way out), what an input means (keys under the notice, double clicks, the cursor word), and
// keys read ahead for KeyWaiting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "screen/device.h"
#include "screen/terminal.h"

namespace morvaken {

class DeviceTerminal final : public Terminal {
 public:
  // Milliseconds of a steady clock, read at each press: the platform's (PlatformClockMs), a
  // test's. A plain function: the page's build counts a call through anything else as one that
  // may wait for the page.
  using Clock = int64_t (*)();
  // A second press on the cell of the first, this soon after it and with no key between, is a
  // double click; a third press starts a new pair.
  static constexpr int64_t kDoubleClickMs = 400;

  DeviceTerminal(std::unique_ptr<Device> device, Clock clock);
  // Over a device that outlives it (tests).
  DeviceTerminal(Device& device, Clock clock);
  ~DeviceTerminal() override;  // leaves it (as Leave)
  DeviceTerminal(const DeviceTerminal&) = delete;
  DeviceTerminal& operator=(const DeviceTerminal&) = delete;

  void Show(const Console& console) override;
  // Throws ProgramEnd{0} for Esc or q under the picker's size notice (SizeNoticeLeaves), and
  // std::runtime_error when the device's input has ended (ProgramEnd{} when it ended quietly) or
  // the terminal has been left.
  KeyPress ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override { return device_.Monochrome(); }
  void SetEditing(bool editing) override;
  // Reads ahead what the device already holds: true for a key or a pointer event, false once it
  // holds nothing or the next input is a resize (or another event), which ReadKey takes first,
  // so the screen is shown once more before the wait.
  bool KeyWaiting() override;
  // Under the size notice the notice's words are said instead; the line is said once the screen
  // is back.
  void Speak(std::string_view line) override;

  // Gives the device back; safe to call more than once.
  void Leave();

 private:
  // Shows the last console or the notice at the device's size; `fresh`: after a resize or a
  // suspension, when the device sends everything again.
  void Paint(bool fresh);
  // A press as the screen reads it: on the row it was shown on, a double click by the rule above.
  Pointer Pressed(Pointer point);

  std::unique_ptr<Device> owned_;
  Device& device_;
  Clock clock_;
  bool left_ = false;
  bool editing_ = false;
  Console last_;  // the console last shown, for painting again after a resize
  DeviceSize size_{};
  bool notice_up_ = false;
  std::vector<std::string> notice_;  // the notice's lines as painted
  std::string spoken_;               // the screen's spoken line, the last one given
  // The device is one line short, and its last line shows row 25, which holds a way out.
  bool bottom_row_raised_ = false;
  int shown_rows_ = Console::kRows;
  std::optional<DeviceInput> ahead_;  // read by KeyWaiting, for ReadKey
  Pointer last_press_{};              // no key since it; kDoubleClick once paired
  int64_t last_press_ms_ = 0;
};

// The console as a device of `rows` lines shows it: where row 25 holds something to click and
// the device has one line less, its last line shows row 25's cells and targets in place of row
// 24's (the sheet's move prompt and its <ESC> in place of the bottom border). Otherwise the
// console as it is.
Console AsShownIn(const Console& console, int rows);
// True when AsShownIn(console, rows) raises row 25.
bool RaisesBottomRow(const Console& console, int rows);

}  // namespace morvaken
