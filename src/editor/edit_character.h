// The editing loop over the sheet's 22 fields.
#pragma once

#include "session/session.h"

namespace morvaken {

// Runs field after field from the first until the exit menu ends the editing (s.SaveOnExit tells
// how).
void EditCharacter(Session& s);

}  // namespace morvaken
