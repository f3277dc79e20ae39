// The exit menu: save and exit, quit without saving, or continue editing.
#pragma once

#include "session/session.h"

namespace morvaken {

// Sets s.SaveOnExit and leaves Esc in s.Key for S and Q; clears s.Key for C, Esc or an extended
// key.
void ExitMenu(Session& s);

}  // namespace morvaken
