/*
 * Turns the key that ended a field's action into a move, and a move into the next field. MoveOf
 * looks only at the key press. NextField takes Left and Right from the field table and the other
 * steps from the numeric order of the fields, so reordering the fields changes where keys lead.
 * The character matters only to Right.
 */
#include "editor/navigation.h"

#include "editor/fields.h"
#include "editor/value_names.h"

namespace morvaken {

bool ExtraStrengthAvailable(const Character& c) {
  return c.Strength.Second == 18 && InFighterClasses(c.Class);
}

// The table has false for kStrength because the answer depends on the character: Right goes on to
// kExtraStrength only for a fighter's 18.
bool RightMoves(const Character& c, Field field) {
  return FieldInfoOf(field).RightMoves || (field == Field::kStrength && ExtraStrengthAvailable(c));
}

Move MoveOf(const KeyPress& key) {
  if (key.IsPointed()) {
    const Place& p = key.Pointed;
    // The range is checked before FieldNumbered, so an index that is no field's number gives no
    // move.
    if (p.What == Place::Kind::kField && p.Index >= Number(kFirstField) &&
        p.Index <= Number(kLastField))
      return {MoveKind::kToField, FieldNumbered(p.Index)};
    return MoveKind::kStay;
  }
  // LastScan is consulted only when LastKey is 0, the mark of an extended key such as an arrow.
  switch (key.LastKey) {
    case keys::kEnter:
      return MoveKind::kDown;
    case keys::kEsc:
      return MoveKind::kExitMenu;
    case 0:
      break;
    default:  // a character that closed a window
      return MoveKind::kStay;
  }
  switch (key.LastScan) {
    case keys::kHome:
      return MoveKind::kHome;
    case keys::kUp:
      return MoveKind::kUp;
    case keys::kPgUp:
      return MoveKind::kPgUp;
    case keys::kLeft:
      return MoveKind::kLeft;
    case keys::kRight:
      return MoveKind::kRight;
    case keys::kEnd:
      return MoveKind::kEnd;
    case keys::kDown:
      return MoveKind::kDown;
    case keys::kPgDn:
      return MoveKind::kPgDn;
    default:
      return MoveKind::kStay;
  }
}

namespace {

// PgUp and PgDn move by groups of fields: the names and abilities, the choices, the class rows,
// and the bottom row.
Field GroupUp(Field field) {
  // The tests rely on the field order, each seeing only what the ones before let through: kClass
  // leads to kStrength, kPortrait to kLevel1.
  if (field <= Field::kMaxHitPoints) return Field::kSaveName;
  if (field <= Field::kAlignment) return Field::kStrength;
  if (field <= Field::kExperience3) return Field::kRaceSex;
  return Field::kLevel1;
}

// Here the two names form a group of their own, so kSaveName leads to kStrength. The bottom row
// has no group below it and ends at kPortrait.
Field GroupDown(Field field) {
  if (field <= Field::kCharName) return Field::kStrength;
  if (field <= Field::kMaxHitPoints) return Field::kRaceSex;
  if (field <= Field::kAlignment) return Field::kLevel1;
  if (field <= Field::kExperience3) return Field::kSpellbook;
  return Field::kPortrait;
}

Field Next(Field field) {
  return field == kLastField ? kFirstField : field + 1;
}
Field Previous(Field field) {
  return field <= kFirstField ? kLastField : field - 1;
}

// Down from a Level field and Up from an Experience field or SPELLBOOK take one step more, so
// that Up and Down keep to a column of the class rows.
Field KeepToColumn(Field field, MoveKind kind) {
  // kLevel1 becomes kExperience1, and Next then gives kLevel2, one row down.
  if (kind == MoveKind::kDown && field >= Field::kLevel1 && field <= Field::kLevel3)
    return field + 1;
  // kExperience2 becomes kLevel2, and Previous then gives kExperience1. From kSpellbook the two
  // steps lead to kLevel3.
  if (kind == MoveKind::kUp && field >= Field::kExperience1 && field <= Field::kSpellbook)
    return field - 1;
  return field;
}

}  // namespace

Field NextField(Field field, Move move, const Character& c) {
  const MoveKind kind = move.Kind;
  switch (kind) {
    case MoveKind::kHome:
      return kFirstField;
    case MoveKind::kUp:
      return Previous(KeepToColumn(field, kind));
    case MoveKind::kPgUp:
      return GroupUp(field);
    case MoveKind::kLeft:
      // One less is the neighbour on the same row, since LeftMoves is set only where there is one.
      return FieldInfoOf(field).LeftMoves ? field - 1 : field;
    case MoveKind::kRight:
      return RightMoves(c, field) ? field + 1 : field;
    case MoveKind::kEnd:
      return kLastField;
    case MoveKind::kDown:
      return Next(KeepToColumn(field, kind));
    case MoveKind::kPgDn:
      return GroupDown(field);
    case MoveKind::kToField:
      return move.To;
    case MoveKind::kStay:
    case MoveKind::kExitMenu:
      break;
  }
  return field;
}

}  // namespace morvaken
