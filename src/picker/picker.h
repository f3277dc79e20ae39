// The picker: every saved game in the directory and its party, to choose a character from.
#pragma once

#include "screen/console.h"
#include "session/session.h"

namespace morvaken {

// How the picker was left.
enum class PickerChoice {
  kOpen,   // Enter, or a click that opens a cell: the character at CurSave, CurChar
  kLeave,  // Esc: the program ends
};

// Scans the saves into the catalogue, draws the grid and moves the cursor until a character is
// chosen or Esc. Throws ProgramEnd when there is no saved game to offer.
PickerChoice PickCharacter(Session& s);

// The box that tells the picker's keys, with its shadow, top right.
void DrawPickerHelp(Console& con);

}  // namespace morvaken
