// The spoken line: what a screen reader is told beside each screen, one short text of what the
// player is on. Screens compose it from the tables that draw them, never from the cells; these
// helpers make words drawn in fixed columns into plain sentences.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/program_end.h"

namespace morvaken {

// Lines of text as drawn, one sentence or paragraph wrapped over rows: each run of blanks made
// one, the lines joined by a blank, none at either end.
std::string Words(std::span<const std::string_view> lines);
std::string Words(std::string_view line);

// Parts said one after the other: each ends in a full stop unless it ends in its own mark, empty
// parts are left out.
std::string Sentences(std::span<const std::string> parts);

// "Fighter, 1 of 15": an entry and where it stands among `count` (`at` from 0).
std::string Placed(std::string_view entry, int at, int count);

// The words a planned end leaves for the user (a run-time error report and why, "No saved games
// found." and its lines) as one text; empty when there are none.
std::string SpokenEnd(const ProgramEnd& end);

}  // namespace morvaken
