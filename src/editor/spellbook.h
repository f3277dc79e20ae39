// The spellbook window: offers every mage spell to a character of a mage class.
#pragma once

#include "session/session.h"

namespace morvaken {

// Leaves the key that closed it in s.Key.
void SpellbookWindow(Session& s);

}  // namespace morvaken
