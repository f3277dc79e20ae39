// The picker: every saved game in the directory and its party, to choose a character from.
#pragma once

#include "screen/console.h"
#include "session/session.h"

namespace morvaken {

// Scans the saves into the catalogue, draws the grid and moves the cursor until Enter or Esc (left
// in s.Key). Throws ProgramEnd when there is no saved game to offer.
void PickCharacter(Session& s);

// The box that tells the picker's keys, with its shadow, top right.
void DrawPickerHelp(Console& con);

}  // namespace morvaken
