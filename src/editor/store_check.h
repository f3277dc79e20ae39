// "S" in the exit menu: the save is opened afresh and its head read again before anything is
// written. When another program wrote it since the character was opened, a window in the exit
// menu's place says so and asks what to do. Once nothing stands in the way, the "Saving character
// stats" box goes up and the save is opened and checked once more, for the write that follows.
#pragma once

#include <memory>

#include "editor/menu_window.h"
#include "saves/head_store.h"
#include "session/session.h"

namespace morvaken {

// What the store check decided; with kStore, the save as it last looked at it, just after the
// "Saving character stats" box went up, open for the write that follows at once.
struct StoreCheck {
  StoreChoice Choice = StoreChoice::kContinue;
  std::unique_ptr<HeadStore> Store;
};

// With kStore after a change, SaveImage and SaveImageAsRead become the head as the file holds it,
// so the character is encoded into what the other program wrote and only that is put back should
// the write fail.
StoreCheck CheckStore(Session& s);

}  // namespace morvaken
