// A terminal for tests: keys (and pointer events) come from a script; running out of keys throws,
// so no test can hang.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"
#include "screen/terminal.h"

namespace morvaken {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted terminal: no keys left") {}
};

class ScriptedTerminal : public Terminal {
 public:
  ScriptedTerminal() = default;

  // Queue typed characters, one key per byte.
  ScriptedTerminal& Type(std::string_view text);
  ScriptedTerminal& Key(int ch);         // one ordinary key
  ScriptedTerminal& Extended(int code);  // 0, then the code
  ScriptedTerminal& Extended(std::initializer_list<int> codes);
  // Pointer events on a cell of the grid (1-based), as a platform delivers them.
  ScriptedTerminal& Click(int column, int row);
  ScriptedTerminal& DoubleClick(int column, int row);
  ScriptedTerminal& Wheel(Pointer::Action up_or_down, int column = 1, int row = 1);
  ScriptedTerminal& Point(Pointer::Action what, int column, int row);
  size_t KeysLeft() const { return pending_.size(); }

  void Show(const Console& console) override;
  KeyPress ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override { return monochrome_; }
  void Speak(std::string_view line) override { spoken_.emplace_back(line); }
  void SetEditing(bool editing) override { editing_ = editing; }
  // Only when asked to (ReportKeysWaiting): a script queues all its keys at once, which on a real
  // terminal would be one paste, while most tests stand for keys typed one at a time, each shown.
  bool KeyWaiting() override { return report_waiting_ && !pending_.empty(); }

  // From now on KeyWaiting tells whether keys are left, as for a paste.
  void ReportKeysWaiting(bool report) { report_waiting_ = report; }
  bool Editing() const { return editing_; }

  void SetMonochrome(bool mono) { monochrome_ = mono; }
  uint16_t CursorType() const { return cursor_type_; }
  const std::vector<uint16_t>& CursorTypes() const { return cursor_types_; }
  int ShowCount() const { return shows_; }
  // The lines given to Speak, oldest first.
  const std::vector<std::string>& Spoken() const { return spoken_; }

 private:
  std::deque<KeyPress> pending_;
  bool monochrome_ = false;
  bool editing_ = false;
  bool report_waiting_ = false;
  uint16_t cursor_type_ = 0x0607;
  std::vector<uint16_t> cursor_types_;
  int shows_ = 0;
  std::vector<std::string> spoken_;
};

}  // namespace morvaken
