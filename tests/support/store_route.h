// A store as the exit menu's S makes it: the store check, then the write through the save it opened
// and checked, the one route the program takes.
#pragma once

#include "editor/store_check.h"
#include "picker/character_io.h"
#include "session/session.h"

namespace morvaken::fixture {

// The check's choice; the save is written only for kStore. The character is encoded into the head
// the check agreed on, as the main cycle does.
inline StoreChoice StoreThroughCheck(Session& s, bool encode = false) {
  StoreCheck check = CheckStore(s);
  if (check.Choice != StoreChoice::kStore) return check.Choice;
  if (encode) EncodeCharacter(s);
  WriteSaveImage(s, *check.Store);
  return check.Choice;
}

}  // namespace morvaken::fixture
