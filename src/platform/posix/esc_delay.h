// How long ncurses waits after an Esc for the rest of a key's sequence, as the user may set it.
#pragma once

namespace morvaken::posix {

// The escape delay in milliseconds from the value of ESCDELAY: a whole number of milliseconds up
// to a minute; anything else (unset, empty, "abc", "-5", "1e3") gives the program's own 25.
int EscDelayMs(const char* value);

}  // namespace morvaken::posix
