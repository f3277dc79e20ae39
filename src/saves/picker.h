// The save catalogue and the picker grid.
#pragma once

#include <string>

#include "app/session.h"
#include "saves/save_file.h"

namespace morvaken {

// Scans the saves, draws the grid and moves the cursor until Enter or Esc (left in s.Key).
// Throws ProgramEnd when there is no saved game to offer.
void PickCharacter(Session& s);

}  // namespace morvaken
