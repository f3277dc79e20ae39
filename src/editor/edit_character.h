// The editing loop over every field of the sheet.
#pragma once

#include <memory>

#include "saves/head_store.h"
#include "session/session.h"

namespace morvaken {

// Runs field after field from the first until the exit menu ends the editing (s.SaveOnExit tells
// how); for a store, returns the save the store check opened for the write.
std::unique_ptr<HeadStore> EditCharacter(Session& s);
// After a store that found the file changed while it was written (nothing was): the sheet again,
// the conflict window as after the exit menu's S, and editing from CurField if the user goes on.
// Returns as EditCharacter does.
std::unique_ptr<HeadStore> ResumeAfterChangedStore(Session& s);

}  // namespace morvaken
