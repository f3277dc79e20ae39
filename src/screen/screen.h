// What every window works with: the console it draws into, the terminal that shows it and reads
// keys, and the last key read.
#pragma once

#include "base/keys.h"
#include "screen/console.h"
#include "screen/terminal.h"

namespace morvaken {

struct Screen {
  explicit Screen(Terminal& terminal) : Term(terminal) {}
  Console Con;
  Terminal& Term;
  KeyPress Key;
};

}  // namespace morvaken
