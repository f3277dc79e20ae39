#pragma once

#include "session/session.h"

namespace morvaken {

// Start-up values, then pick / load / edit / store until Esc in the picker. Returns the exit code
// of a normal end; a file error, "no saved games" or leaving the size notice arrives as a thrown
// ProgramEnd.
int RunMainCycle(Session& s);

}  // namespace morvaken
