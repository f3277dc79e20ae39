// The "Character Stats Window" on the left of the screen.
#pragma once

#include "app/session.h"

namespace morvaken {

void ShowCharacterSheet(Session& s);
// Rows 18..20: class column names, levels and experience, in the current colours.
void ShowClassRows(Session& s);

}  // namespace morvaken
