// What a terminal too small for the screen shows instead of it, and which keys it takes. Every
// platform shows the same words, wrapped the same way.
#pragma once

#include <string>
#include <vector>

#include "base/keys.h"
#include "screen/console.h"

namespace morvaken {

// The least terminal that shows the screen. Row 25 holds only the picker's bottom border and the
// sheet's move prompt (no cursor, field or window stands there), so a terminal of 24 lines shows
// rows 1 to 24 and row 25 gives way; where row 25 holds a way out (the prompt's <ESC>), it takes
// row 24's place (AsShownIn, device_terminal.h).
inline constexpr int kLeastCols = Console::kCols;
inline constexpr int kLeastRows = Console::kRows - 1;

// True when a terminal of `cols` x `rows` shows the screen rather than the notice.
constexpr bool ShowsScreen(int cols, int rows) {
  return cols >= kLeastCols && rows >= kLeastRows;
}

// The notice's words for a terminal of `cols` x `rows`, unwrapped: what the spoken line says.
std::string SizeNoticeText(int cols, int rows, bool editing);

// The notice for a terminal of `cols` x `rows`, wrapped at blanks into lines of at most `cols`
// characters (a word wider than that is cut), no more than `rows` lines. `editing`: a character
// is open, so the notice offers no way out and says the editing goes on.
std::vector<std::string> SizeNoticeLines(int cols, int rows, bool editing);

// True when `key`, typed while the notice is up, ends the program: Esc or q in the picker. While
// a character is open no key does (a typed letter must not lose the edits), and the keys typed
// meanwhile are dropped.
bool SizeNoticeLeaves(KeyPress key, bool editing);

}  // namespace morvaken
