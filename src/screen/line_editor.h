// The one-line input behind every name and number field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace morvaken {

// Which of Left and Right end the input; the editing loop decides from the field being edited.
// A click on a place ends it too, except one on the field being edited (`Self`).
struct LineEnds {
  bool Left = false;
  bool Right = false;
  Place Self{};
};

// What a line input gave: the typed text without trailing blanks (empty when nothing was typed),
// and the key that ended it, as read: Enter, Esc, an extended key that ends the input, or a click
// on another place.
struct LineInput {
  std::string Text;
  KeyPress Ending;
};

// Shows `init` in editing colours and lets the user type over it. Characters from 32 to `highest`
// are taken (127 is ⌂); others are ignored. `init` is drawn as cells: a control byte in a save
// name shows as its glyph. The spoken line is the typed text, or while there is none what it was
// when the input began.
LineInput EditLine(Screen& screen, int x, int y, int width, std::string_view init, LineEnds ends,
                   uint8_t highest = 127);

}  // namespace morvaken
