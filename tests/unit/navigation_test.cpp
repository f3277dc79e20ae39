/*
 * Checks the two steps that take the user from one field of the sheet to another. MoveOf turns the
 * key or click that ended a field into a Move, and NextField turns the current field, that Move
 * and the character into the field to go to. The two are tested apart, each by a table of cases,
 * so the Move values in the second table are the kind of input the first one feeds in. The
 * character matters to the step right from strength, which depends on class and strength together.
 */
#include "editor/navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "saves/layout.h"

namespace morvaken {
namespace {

using F = Field;
using K = MoveKind;

// A fighter with strength 18 can go right into exceptional strength; the others cannot.
Character WithStrength(int cls, uint8_t strength) {
  Character c = NewCharacter(0);
  c.Class = static_cast<uint8_t>(cls);
  // Both values of the pair are set alike, so the outcome does not hang on which of the two is
  // looked at.
  c.Strength = {strength, strength};
  return c;
}

TEST(NextField, EachMoveFromEachKindOfField) {
  struct Case {
    const char* What;
    F From;
    Move By;
    F To;
    // Rows that name no character get class 3 with strength 12, which may not go right into
    // exceptional strength. Down from strength still passes through that field with this
    // character, so only the step right is held to the class and the value.
    Character C = WithStrength(3, 12);
  };
  // The level and experience rows form two columns: up and down stay in one, left and right cross
  // over. Both columns lead down to SPELLBOOK, but up from there goes to the level side. PgUp and
  // PgDn go to the first field of the neighbouring block, whatever the place within the current
  // one: from kExperience2, PgUp gives kRaceSex. In the bottom row PgDn has no block left and goes
  // to the last field.
  const Case cases[] = {
      {"down to the next field", F::kSaveName, K::kDown, F::kCharName},
      {"down from strength goes through exceptional strength", F::kStrength, K::kDown,
       F::kExtraStrength},
      {"down from a level keeps to the column", F::kLevel1, K::kDown, F::kLevel2},
      {"down from the last level", F::kLevel3, K::kDown, F::kSpellbook},
      {"down from an experience keeps to the column", F::kExperience1, K::kDown, F::kExperience2},
      {"down from the last experience", F::kExperience3, K::kDown, F::kSpellbook},
      {"down from the last field wraps", F::kPortrait, K::kDown, F::kSaveName},
      {"up to the field before", F::kWisdom, K::kUp, F::kIntelligence},
      {"up from an experience keeps to the column", F::kExperience2, K::kUp, F::kExperience1},
      {"up from SPELLBOOK to the last level", F::kSpellbook, K::kUp, F::kLevel3},
      {"up from a level keeps to the column", F::kLevel2, K::kUp, F::kLevel1},
      {"up from the first level", F::kLevel1, K::kUp, F::kAlignment},
      {"up from the first field wraps", F::kSaveName, K::kUp, F::kPortrait},
      {"home", F::kExperience2, K::kHome, F::kSaveName},
      {"end", F::kStrength, K::kEnd, F::kPortrait},
      {"PgUp from the abilities", F::kCharisma, K::kPgUp, F::kSaveName},
      {"PgUp from the hit points", F::kMaxHitPoints, K::kPgUp, F::kSaveName},
      {"PgUp from the choices", F::kClass, K::kPgUp, F::kStrength},
      {"PgUp from the class rows", F::kExperience2, K::kPgUp, F::kRaceSex},
      {"PgUp from the bottom row", F::kSpellbook, K::kPgUp, F::kLevel1},
      {"PgDn from the names", F::kSaveName, K::kPgDn, F::kStrength},
      {"PgDn from the abilities", F::kStrength, K::kPgDn, F::kRaceSex},
      {"PgDn from the hit points", F::kMaxHitPoints, K::kPgDn, F::kRaceSex},
      {"PgDn from the choices", F::kAlignment, K::kPgDn, F::kLevel1},
      {"PgDn from the class rows", F::kExperience3, K::kPgDn, F::kSpellbook},
      {"PgDn from the bottom row", F::kSpellbook, K::kPgDn, F::kPortrait},
      {"left from exceptional strength", F::kExtraStrength, K::kLeft, F::kStrength},
      {"left where it does not move", F::kStrength, K::kLeft, F::kStrength},
      {"left from an experience", F::kExperience3, K::kLeft, F::kLevel3},
      {"left along the bottom row", F::kPortrait, K::kLeft, F::kEquipment},
      {"right from a level", F::kLevel2, K::kRight, F::kExperience2},
      {"right along the bottom row", F::kSpellbook, K::kRight, F::kEquipment},
      {"right where it does not move", F::kPortrait, K::kRight, F::kPortrait},
      {"right from a fighter's 18", F::kStrength, K::kRight, F::kExtraStrength,
       WithStrength(0, 18)},
      {"right from a fighter's 17", F::kStrength, K::kRight, F::kStrength, WithStrength(0, 17)},
      {"right from a mage's 18", F::kStrength, K::kRight, F::kStrength, WithStrength(3, 18)},
      {"a click on a field", F::kWisdom, Move{K::kToField, F::kEquipment}, F::kEquipment},
      {"staying", F::kLevel2, K::kStay, F::kLevel2},
      {"the exit menu leaves the field as it is", F::kClass, K::kExitMenu, F::kClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(NextField(c.From, c.By, c.C), c.To);
  }
}

TEST(MoveOf, TheKeyOrClickThatEndedAField) {
  auto pointed = [](Place::Kind what, int index) {
    KeyPress key;
    // The index is narrowed to a byte, so a case must keep it at 255 or below to mean what it
    // says.
    key.Pointed = {what, static_cast<uint8_t>(index), 0};
    return key;
  };
  struct Case {
    const char* What;
    KeyPress Key;
    Move Expected;
  };
  // Field numbers in a click count from 1: 1 is kSaveName and kFieldCount is kPortrait. The
  // numbers just outside, 0 and kFieldCount + 1, must give kStay and not a move to a field that
  // does not exist. A backpack slot's number 3 would pass as a field number, so the kind of place
  // has to be looked at before the index.
  const Case cases[] = {
      {"Enter moves as Down", CharacterKey(keys::kEnter), K::kDown},
      {"Esc asks for the exit menu", CharacterKey(keys::kEsc), K::kExitMenu},
      {"a character that closed a window", CharacterKey('a'), K::kStay},
      {"Home", ExtendedKey(keys::kHome), K::kHome},
      {"Up", ExtendedKey(keys::kUp), K::kUp},
      {"PgUp", ExtendedKey(keys::kPgUp), K::kPgUp},
      {"Left", ExtendedKey(keys::kLeft), K::kLeft},
      {"Right", ExtendedKey(keys::kRight), K::kRight},
      {"End", ExtendedKey(keys::kEnd), K::kEnd},
      {"Down", ExtendedKey(keys::kDown), K::kDown},
      {"PgDn", ExtendedKey(keys::kPgDn), K::kPgDn},
      {"another extended key", ExtendedKey(keys::kF1), K::kStay},
      {"a click on the first field", pointed(Place::Kind::kField, 1),
       Move{K::kToField, F::kSaveName}},
      {"a click on the last field", pointed(Place::Kind::kField, kFieldCount),
       Move{K::kToField, F::kPortrait}},
      {"a click on no field's number", pointed(Place::Kind::kField, kFieldCount + 1), K::kStay},
      {"a click on field 0", pointed(Place::Kind::kField, 0), K::kStay},
      {"a click on a backpack slot", pointed(Place::Kind::kBackpackSlot, 3), K::kStay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(MoveOf(c.Key), c.Expected);
  }
}

}  // namespace
}  // namespace morvaken
