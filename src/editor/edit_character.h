// The editing loop over the sheet's 22 fields.
#pragma once

#include <memory>

#include "saves/head_store.h"
#include "saves/layout.h"
#include "session/field_id.h"
#include "session/session.h"

namespace morvaken {

// How a field's action was left: the move it asks of the loop. Enter asks for Down; a refused
// input, a character that closed a window or the backpack editor's Esc for none; a click on a
// field for that field.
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
  kToField,
};

// A move, and for kToField the field it goes to.
struct Step {
  constexpr Step(Move how = Move::kStay, Field to = kFirstField) : How(how), To(to) {}
  Move How;
  Field To;
  bool operator==(const Step&) const = default;
};

// The field the loop goes to from `field` after `step`, with `c` as the field's action left it.
// Up and Down keep to a column of the class rows.
Field NextField(Field field, Step step, const Character& c);

// Runs field after field from the first until the exit menu ends the editing (s.SaveOnExit tells
// how); for a store, returns the save the store check opened for the write.
std::unique_ptr<HeadStore> EditCharacter(Session& s);
// After a store that found the file changed while it was written (nothing was): the sheet again,
// the conflict window as after the exit menu's S, and editing from CurField if the user goes on.
// Returns as EditCharacter does.
std::unique_ptr<HeadStore> ResumeAfterChangedStore(Session& s);

}  // namespace morvaken
