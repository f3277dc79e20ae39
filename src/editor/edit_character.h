// The editing loop over every field of the sheet.
#pragma once

#include "session/session.h"

namespace morvaken {

// Runs field after field from the first until the exit menu ends the editing (s.SaveOnExit tells
// how).
void EditCharacter(Session& s);
// After a store that found the file changed while it was written (nothing was): the sheet again,
// the conflict window as after the exit menu's S, and editing from CurField if the user goes on.
void ResumeAfterChangedStore(Session& s);

}  // namespace morvaken
