// What every window works with: the console it draws into, the terminal that shows it and reads
// keys, and the last input read.
#pragma once

#include <string>

#include "base/keys.h"
#include "screen/console.h"
#include "screen/terminal.h"

namespace morvaken {

struct Screen {
  explicit Screen(Terminal& terminal) : Term(terminal) {}
  Console Con;
  Terminal& Term;
  KeyPress Key;
  // What the screen says the player is on (the spoken line), set by each screen before it reads a
  // key, and what the terminal was last told: ReadKeyPress tells it a change.
  std::string Spoken, Said;
  // The last press ReadKeyPress took, if no other input came after it: its cell and the console's
  // clear count then. The second press of a double click is judged against it.
  struct LastPress {
    uint8_t Column = 0, Row = 0;  // 0: none
    unsigned Clears = 0;
  } Press;
};

}  // namespace morvaken
