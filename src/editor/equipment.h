// The backpack editor: the fourteen backpack words as hexadecimal texts.
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace morvaken {

// Closes on Esc.
void EquipmentWindow(Session& s);

// As said: a slot (from 0) and its text ("Backpack slot 3 of 14, 00A4"), and, once when the window
// opens, its title and instructions.
std::string SpokenSlot(int slot, std::string_view text);
std::string SpokenEquipmentOpening();

}  // namespace morvaken
