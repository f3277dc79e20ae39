// Where the editing loop goes from a field: the move a field's action was left with, and the field
// that move leads to.
#pragma once

#include "base/keys.h"
#include "saves/layout.h"
#include "session/field_id.h"

namespace morvaken {

// What kind of move a field's action was left with. Enter asks for Down; a refused input, a
// character that closed a window or the backpack editor's Esc for none; a click on a field for
// that field.
enum class MoveKind {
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

// The move a field's action asks of the editing loop, and for kToField the field it goes to.
struct Move {
  constexpr Move(MoveKind kind = MoveKind::kStay, Field to = kFirstField) : Kind(kind), To(to) {}
  MoveKind Kind;
  Field To;
  bool operator==(const Move&) const = default;
};

// The move a key that ended a field's action asks for. Enter moves as Down; a click on a field
// goes there.
Move MoveOf(const KeyPress& key);

// The field the loop goes to from `field` after `move`, with `c` as the field's action left it.
// Up and Down keep to a column of the class rows; PgUp and PgDn move by groups.
Field NextField(Field field, Move move, const Character& c);

// Exceptional strength is there to edit: a fighter's strength of 18.
bool ExtraStrengthAvailable(const Character& c);
// Right moves on from `field` (and ends a line input there).
bool RightMoves(const Character& c, Field field);

}  // namespace morvaken
