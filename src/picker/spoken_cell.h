// The picker's spoken line: the cell under the cursor, from the catalogue that fills the grid.
#pragma once

#include <string>

#include "session/session.h"

namespace morvaken {

// "Bravo, Ivo, party slot 2 of 6", or "Bravo, empty slot, party slot 3 of 6".
std::string SpokenPickerCell(const Session& s, int save, int slot);

}  // namespace morvaken
