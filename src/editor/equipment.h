// The backpack editor: the fourteen backpack words as hexadecimal texts.
#pragma once

#include "session/session.h"

namespace morvaken {

// Closes on Esc.
void EquipmentWindow(Session& s);

}  // namespace morvaken
