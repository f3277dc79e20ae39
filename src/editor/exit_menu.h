// The exit menu: save and exit, quit without saving, or continue editing.
#pragma once

#include "editor/store_check.h"
#include "session/session.h"

namespace morvaken {

// What the user chose: kStore for S, kQuit for Q, kContinue for C, Esc or an extended key. S first
// checks the save (CheckStore), whose window may turn it into Q or C; with kStore, the open save.
StoreCheck ExitMenu(Session& s);

}  // namespace morvaken
