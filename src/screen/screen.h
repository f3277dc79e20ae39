// What every window works with: the console it draws into, the terminal that shows it and reads
// keys, and the last key read.
#pragma once

#include <cstdint>

#include "screen/console.h"
#include "screen/terminal.h"

namespace morvaken {

struct KeyPress {
  uint8_t LastKey = 0;   // the character of the last key; 0 for an extended key
  uint8_t LastScan = 0;  // the extended code after a 0; 0 after an ordinary key
};

struct Screen {
  explicit Screen(Terminal& terminal) : Term(terminal) {}
  Console Con;
  Terminal& Term;
  KeyPress Key;
};

}  // namespace morvaken
