// The bytes a terminal's keys send, from its terminfo entry (kept apart from libvterm's header,
// whose member names collide with term.h's macros).
#pragma once

#include <string>

namespace morvaken::bench {

struct KeyBytes {
  std::string Up, Down, Left, Right, Backspace;
  static constexpr const char* Enter = "\r";
  static constexpr const char* Esc = "\x1b";
};

// Throws std::runtime_error when the entry or one of its keys is missing.
KeyBytes LoadKeys(const std::string& term);

}  // namespace morvaken::bench
