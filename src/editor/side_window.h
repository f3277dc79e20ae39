// The side window, columns 45..80 and rows 6..24 of the screen: the help window, the choice
// lists, the spellbook window, the backpack editor and the menu windows each frame it anew and
// write at positions relative to its frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/console.h"

namespace morvaken {

class SideWindow {
 public:
  static constexpr int kLeft = 45, kTop = 6, kRight = 80, kBottom = 24;

  // Frames the window in the console's current colours and blanks its inside; what was clickable
  // beneath it is no longer.
  explicit SideWindow(Console& con);
  // The same, with a title tab on the top edge starting `title_column` columns right of the left
  // edge.
  SideWindow(Console& con, std::string_view title, int title_column);

  // Column 0 is the frame's left edge, row 0 its top edge.
  void GotoXY(int column, int row);
  void WriteAt(int column, int row, std::string_view text);
  // A line of a menu at `row`: the key's letter in white, the rest of the word in light blue, as
  // the exit menu shows them. A click on the line gives the letter; the line is one of the
  // window's choices (`discards`: it throws away the edits).
  void WriteChoice(int row, std::string_view letter, std::string_view rest, bool discards = false);
  // `width` cells from `column` of `row` as one of the window's choices, named `label`.
  void MarkChoice(int column, int row, int width, uint8_t key, std::string_view label);
  // Click targets, relative to the frame: the whole inside of `row`, or `width` cells from
  // `column`, as a key or a place (`takes_text`: a click there leads to typing).
  void MarkKey(int row, uint8_t key);
  void MarkKey(int column, int row, int width, uint8_t key);
  void MarkPlace(int column, int row, int width, Place place, bool takes_text = false);
  // Restricts output to the text area, the inside of the frame less one column on either side,
  // so text written there wraps and scrolls within it. LeaveTextArea gives the whole screen back.
  void EnterTextArea();
  void LeaveTextArea();

 private:
  Console& con_;
};

}  // namespace morvaken
