// The letter-choice lists for race and sex, class and alignment, in the side window.
#pragma once

#include "session/session.h"

namespace morvaken {

// Each leaves the key that ended it in s.Key.
void ChooseRaceSex(Session& s);
void ChooseClass(Session& s);
void ChooseAlignment(Session& s);

}  // namespace morvaken
