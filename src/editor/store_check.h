// "S" in the exit menu: the save is opened afresh and its head read again before anything is
// written. When another program wrote it since the character was opened, a window in the exit
// menu's place says so and asks what to do. Once nothing stands in the way, the "Saving character
// stats" box goes up and the save is opened and checked once more, for the write that follows.
#pragma once

#include <string>

#include "saves/head_store.h"
#include "session/session.h"

namespace morvaken {

enum class StoreChoice {
  kStore,     // store: s.Store holds the save, open and checked, for the write
  kQuit,      // quit without saving
  kContinue,  // go on editing; nothing was written
};

// Reads keys until one of the exit menu's, which the conflict window shares: S, Q, and C, Esc
// or an extended key for going on.
StoreChoice ReadMenuChoice(Session& s);

// With kStore after a change, SaveImage and SaveImageAsRead become the head as the file holds it,
// so the character is encoded into what the other program wrote and only that is put back should
// the write fail.
StoreChoice CheckStore(Session& s);

// The words and choices of the window that asks about a change by another program, as said while
// it is up.
std::string SpokenConflictWindow(HeadChange change);

}  // namespace morvaken
