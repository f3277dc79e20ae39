// One table of every field of the sheet: for each, where it stands, what it accepts, where its
// value lives, how it is edited and which help it shows. The sheet, the editing loop, the help
// window and the lists read it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/keys.h"
#include "saves/layout.h"
#include "screen/console.h"
#include "session/field_id.h"

namespace morvaken {

// What running a field does.
enum class FieldAction {
  kName,           // the line editor, then the catalogue name
  kNumber,         // the line editor, then a range check
  kExtraStrength,  // a number field that only fighters with strength 18 reach
  kChoice,         // a letter-choice list
  kSpellbook,      // the spellbook window
  kEquipment,      // Enter opens the backpack editor
};

// A field's help text, one string per line of the help window; empty: the window stays blank.
using HelpLines = std::span<const std::string_view>;

// Where a number field's value lives in the character: what the sheet shows and the line editor
// starts from, and what an accepted number sets.
struct ValuePlace {
  int32_t (*Get)(const Character&) = nullptr;
  void (*Set)(Character&, int32_t) = nullptr;
};

struct FieldInfo {
  Field Id;
  FieldAction Action;
  int X, Y, Width;   // the value (for SPELLBOOK and EQUIPMENT: the label) on the sheet
  int32_t Min, Max;  // what a number field accepts
  ValuePlace Value;  // a number field's value; none for the others
  HelpLines Help;
  int LabelX;                  // the label stands at (LabelX, Y); the value follows it at X
  std::string_view Label;      // empty: the field has no label of its own
  bool LeftMoves, RightMoves;  // Left and Right move from here (and end a line input here)
};

const FieldInfo& FieldInfoOf(Field f);

// The place a click on the field points at.
constexpr Place FieldPlace(Field f) {
  return Place{Place::Kind::kField, static_cast<uint8_t>(Number(f)), 0};
}
// Marks the field's label and value (for SPELLBOOK and EQUIPMENT the label) as its click target.
void MarkField(Console& con, Field f);

// Where exceptional strength is marked: "/" at this cell, the value right of it.
inline constexpr int kStrengthMarkX = 20, kStrengthMarkY = 5;
// The hit points line: current hit points at this cell, then " of " and the maximum.
inline constexpr int kHitPointsX = 18, kHitPointsY = 11;
// The class rows: a class column's name, then its level and experience fields.
inline constexpr int kClassNameX = 3, kClassNameWidth = 7, kFirstClassRow = 18;

}  // namespace morvaken
