// The editing loop over the sheet's 22 fields.
#pragma once

#include "saves/layout.h"
#include "session/field_id.h"
#include "session/session.h"

namespace morvaken {

// How a field's action was left: the move it asks of the loop. Enter asks for Down; a refused
// input, a character that closed a window or the backpack editor's Esc for none.
enum class Move {
  kStay,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kExitMenu,
};

// The field the loop goes to from `field` after `move`, with `c` as the field's action left it.
// Up and Down keep to a column of the class rows.
Field NextField(Field field, Move move, const Character& c);

// Runs field after field from the first until the exit menu ends the editing (s.SaveOnExit tells
// how).
void EditCharacter(Session& s);
// After a store that found the file changed while it was written (nothing was): the sheet again,
// the conflict window as after the exit menu's S, and editing from CurField if the user goes on.
void ResumeAfterChangedStore(Session& s);

}  // namespace morvaken
