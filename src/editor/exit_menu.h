// The exit menu: save and exit, quit without saving, or continue editing.
#pragma once

#include "session/session.h"

namespace morvaken {

// Sets s.SaveOnExit and leaves Esc in s.Key for S and Q; clears s.Key for C, Esc or an extended
// key. S first checks the save (CheckStore), whose window may turn it into Q or C.
void ExitMenu(Session& s);

}  // namespace morvaken
