// The spellbook window: offers every mage spell to a character of a mage class.
#pragma once

#include <string>

#include "session/session.h"

namespace morvaken {

// Gives the key that closed it.
KeyPress SpellbookWindow(Session& s);
// Its title and its message (the question, or why there is none), as said while it is up.
std::string SpokenSpellbook(const Session& s);

}  // namespace morvaken
