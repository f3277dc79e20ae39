// A device for tests of the terminal above it: its inputs come from a script, each at a time of
// the script's clock, and it writes down what it is asked to do, in order. Running out of inputs
// while the terminal waits throws ScriptExhausted, so no test can hang.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "screen/device.h"
#include "screen/scripted_terminal.h"

namespace morvaken {

class ScriptedDevice : public Device {
 public:
  explicit ScriptedDevice(DeviceSize size = {Console::kCols, Console::kRows}) : size_(size) {}

  // Queues an input, which Next hands out with the script's clock at `at_ms`.
  ScriptedDevice& Then(DeviceInput input, int64_t at_ms = 0);
  // A resize to `size`: the device has taken the new size in when it reports it.
  ScriptedDevice& ThenResized(DeviceSize size, int64_t at_ms = 0);
  // The clock of the last input handed out.
  int64_t NowMs() const { return now_ms_; }

  DeviceSize Size() override { return size_; }
  void PaintCells(const Console& console, int rows, int cursor_column, int cursor_row) override;
  void PaintNotice(const std::vector<std::string>& lines) override;
  void ShowCursor(bool visible) override;
  void Leave() override;
  DeviceInput Next(int wait_ms) override;
  void Suspend() override;
  void Resume() override;
  void SetEditing(bool editing) override;
  void Speak(std::string_view line) override;

  // What it was asked, oldest first, one line each:
  //   "cells R at C,R: T"    rows 1 to R shown, the cursor at C,R, the last row shown reading T
  //                          (its blanks on the right left off; no ": T" for a blank row)
  //   "notice: L1 / L2"      the notice's lines
  //   "cursor on", "cursor off", "leave", "suspend", "resume", "editing on", "editing off",
  //   "speak: L"
  const std::vector<std::string>& Log() const { return log_; }

 private:
  struct Timed {
    DeviceInput Input;
    int64_t AtMs = 0;
    DeviceSize Size{};  // of a resize
  };
  DeviceSize size_;
  std::deque<Timed> inputs_;
  int64_t now_ms_ = 0;
  std::vector<std::string> log_;
};

}  // namespace morvaken
