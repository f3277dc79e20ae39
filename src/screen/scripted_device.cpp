/*
 * Plays a queue of timed inputs to the terminal above it and logs the painting, speech and mode
 * requests it gets as lines of text. The script's clock and, for a resize, the reported size
 * change only when Next hands the input out, so queueing alone alters neither.
 */
#include "screen/scripted_device.h"

#include <utility>

namespace morvaken {

ScriptedDevice& ScriptedDevice::Then(DeviceInput input, int64_t at_ms) {
  // The size stored here matters only if the input is a resize, which then reports the size held
  // at queueing.
  inputs_.push_back({std::move(input), at_ms, size_});
  return *this;
}

ScriptedDevice& ScriptedDevice::ThenResized(DeviceSize size, int64_t at_ms) {
  inputs_.push_back({device_input::Resized{}, at_ms, size});
  return *this;
}

void ScriptedDevice::PaintCells(const Console& console, int rows, int cursor_column,
                                int cursor_row) {
  std::string last = console.Text(rows);
  // A blank row gives npos + 1 = 0 and is erased whole, so its log line stops after the cursor, as
  // in "cells 25 at 3,4".
  last.erase(last.find_last_not_of(' ') + 1);
  log_.push_back("cells " + std::to_string(rows) + " at " + std::to_string(cursor_column) + "," +
                 std::to_string(cursor_row) + (last.empty() ? "" : ": " + last));
}

void ScriptedDevice::PaintNotice(const std::vector<std::string>& lines) {
  std::string text = "notice:";
  for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? " " : " / ") + lines[i];
  log_.push_back(text);
}

void ScriptedDevice::ShowCursor(bool visible) {
  log_.emplace_back(visible ? "cursor on" : "cursor off");
}

void ScriptedDevice::Leave() {
  log_.emplace_back("leave");
}

void ScriptedDevice::Suspend() {
  log_.emplace_back("suspend");
}

void ScriptedDevice::Resume() {
  log_.emplace_back("resume");
}

void ScriptedDevice::SetEditing(bool editing) {
  log_.emplace_back(editing ? "editing on" : "editing off");
}

void ScriptedDevice::Speak(std::string_view line) {
  log_.push_back("speak: " + std::string(line));
}

DeviceInput ScriptedDevice::Next(int wait_ms) {
  if (inputs_.empty()) {
    // Only what is there: nothing. A wait for more would never end.
    if (wait_ms == 0) return device_input::Nothing{};
    throw ScriptExhausted();
  }
  Timed next = std::move(inputs_.front());
  inputs_.pop_front();
  // Set before the input is returned, so that NowMs read while handling a press gives that press's
  // own time.
  now_ms_ = next.AtMs;
  if (std::holds_alternative<device_input::Resized>(next.Input)) size_ = next.Size;
  return next.Input;
}

}  // namespace morvaken
