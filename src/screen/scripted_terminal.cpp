/*
 * Keeps key and pointer events in a first-in, first-out queue that chained calls fill and ReadKey
 * empties. Show only counts its calls, and cursor shapes are kept both as the latest one and as
 * the whole sequence.
 */
#include "screen/scripted_terminal.h"

namespace morvaken {

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  // The cast keeps bytes above 127 positive where char is signed: 200 is queued as 200, not -56.
  for (char c : text) pending_.push_back(CharacterKey(static_cast<unsigned char>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Key(int ch) {
  pending_.push_back(CharacterKey(ch));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Extended(int code) {
  pending_.push_back(ExtendedKey(code));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Extended(std::initializer_list<int> codes) {
  for (int code : codes) Extended(code);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Point(Pointer::Action what, int column, int row) {
  pending_.push_back(PointerKey(what, column, row));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Click(int column, int row) {
  return Point(Pointer::Action::kClick, column, row);
}

ScriptedTerminal& ScriptedTerminal::DoubleClick(int column, int row) {
  // Queues a single event with no kClick before it; a script that needs the first press calls
  // Click first.
  return Point(Pointer::Action::kDoubleClick, column, row);
}

ScriptedTerminal& ScriptedTerminal::Wheel(Pointer::Action up_or_down, int column, int row) {
  return Point(up_or_down, column, row);
}

void ScriptedTerminal::Show(const Console&) {
  ++shows_;
}

KeyPress ScriptedTerminal::ReadKey() {
  if (pending_.empty()) throw ScriptExhausted();
  const KeyPress key = pending_.front();
  pending_.pop_front();
  return key;
}

void ScriptedTerminal::SetCursorType(uint16_t shape) {
  cursor_type_ = shape;
  cursor_types_.push_back(shape);
}

}  // namespace morvaken
