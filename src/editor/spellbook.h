// The spellbook window: offers every mage spell to a character of a mage class.
#pragma once

#include "session/session.h"

namespace morvaken {

// Gives the key that closed it.
KeyPress SpellbookWindow(Session& s);

}  // namespace morvaken
