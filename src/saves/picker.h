// The save catalogue and the picker grid.
#pragma once

#include <string>

#include "app/session.h"

namespace morvaken {

// True when the file exists and can be opened for reading and writing; never reports an error.
bool FileExists(const std::string& path);

// Scans the saves, draws the grid and moves the cursor until Enter or Esc (left in s.Key).
// Throws ProgramEnd when there is no saved game to offer.
void PickCharacter(Session& s);

}  // namespace morvaken
