// What every window works with: the console it draws into, the terminal that shows it and reads
// keys, and the last key read.
#pragma once

#include <cstdint>

#include "screen/console.h"
#include "screen/terminal.h"

namespace morvaken {

// Key codes as the program reads them; an extended key is 0 followed by its code.
namespace keys {
inline constexpr int kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                     kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83, kF1 = 59, kF10 = 68;
}  // namespace keys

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
