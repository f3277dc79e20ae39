// What a terminal too small for the 80x25 screen shows instead of it, and which keys it takes.
// Every platform shows the same words, wrapped the same way.
#pragma once

#include <string>
#include <vector>

#include "base/keys.h"

namespace morvaken {

// The notice for a terminal of `cols` x `rows`, wrapped at blanks into lines of at most `cols`
// characters (a word wider than that is cut), no more than `rows` lines. `editing`: a character
// is open, so the notice offers no way out and says the editing goes on.
std::vector<std::string> SizeNoticeLines(int cols, int rows, bool editing);

// True when `key`, typed while the notice is up, ends the program: Esc or q in the picker. While
// a character is open no key does (a typed letter must not lose the edits), and the keys typed
// meanwhile are dropped.
bool SizeNoticeLeaves(KeyPress key, bool editing);

}  // namespace morvaken
