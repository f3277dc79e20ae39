// The letter-choice lists for race and sex, class and alignment, in the side window.
#pragma once

#include "session/session.h"

namespace morvaken {

// Each gives the key that ended it: Enter, Esc or one of Home, Up, PgUp, End, Down, PgDn.
KeyPress ChooseRaceSex(Session& s);
KeyPress ChooseClass(Session& s);
KeyPress ChooseAlignment(Session& s);

}  // namespace morvaken
