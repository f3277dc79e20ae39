/*
 * Holds the table that says where each field stands on the sheet, what it accepts and how its
 * value in a Character is read and set. Values are reached through pairs of captureless lambdas,
 * so the whole table is a compile-time constant and two static_asserts can check it. FieldInfoOf
 * finds a row by position alone, which is why the order of the rows matters. MarkField takes the
 * same row's position and width for the click area.
 */
#include "editor/fields.h"

#include <array>
#include <limits>

#include "editor/help_texts.h"

namespace morvaken {
namespace {

using A = FieldAction;
using C = Character;
using F = Field;

// The largest int32_t, 2147483647: as a Max it shuts out no value that Set can be given.
constexpr int32_t kNoMax = std::numeric_limits<int32_t>::max();

// The places of the number fields' values. An ability shows its second byte; a typed value sets
// both.
template <AbilityPair C::*Pair>
constexpr ValuePlace Ability() {
  // The cast keeps only the low eight bits, so Set relies on the caller having held v to the row's
  // Min and Max: 99 is stored as it is, but 300 would become 44.
  return {[](const C& c) -> int32_t { return (c.*Pair).Second; },
          [](C& c, int32_t v) { (c.*Pair).First = (c.*Pair).Second = static_cast<uint8_t>(v); }};
}
// Column counts from 0 while the fields count from 1, so Level<0> serves kLevel1.
template <size_t Column>
constexpr ValuePlace Level() {
  return {[](const C& c) -> int32_t { return c.Level[Column]; },
          [](C& c, int32_t v) { c.Level[Column] = static_cast<uint8_t>(v); }};
}
template <size_t Column>
constexpr ValuePlace Experience() {
  return {[](const C& c) -> int32_t { return c.Experience[Column]; },
          [](C& c, int32_t v) { c.Experience[Column] = v; }};
}
// Entering a maximum heals the character to it.
constexpr ValuePlace kHitPoints = {
    [](const C& c) -> int32_t { return c.MaxHitPoints; },
    [](C& c, int32_t v) { c.MaxHitPoints = c.HitPoints = static_cast<int16_t>(v); }};
// The row's range of 0 to 255 is just what a uint8_t holds, so the cast loses nothing of an
// accepted number.
constexpr ValuePlace kPortrait = {[](const C& c) -> int32_t { return c.Portrait; },
                                  [](C& c, int32_t v) { c.Portrait = static_cast<uint8_t>(v); }};
// Both pointers are null, so a caller must look at the field's action before it calls Get or Set.
constexpr ValuePlace kNoValue = {};
constexpr HelpLines kNoHelp = {};

// Columns: field, action, value x, y, width, min, max, value, help, label x, label, Left / Right
// move.
constexpr std::array<FieldInfo, kFieldCount> kFields = {{
    {F::kSaveName, A::kName, 20, 2, 19, 0, 0, kNoValue, help::kSavedGameName, 3,
     "Saved Game Name: ", false, false},
    {F::kCharName, A::kName, 20, 3, 10, 0, 0, kNoValue, help::kCharacterName, 3,
     " Character Name: ", false, false},
    {F::kStrength, A::kNumber, 18, 5, 2, 1, 99, Ability<&C::Strength>(), help::kStrengthText, 3,
     "    Strength : ", false, false},
    {F::kExtraStrength, A::kExtraStrength, 21, 5, 3, 0, 100, Ability<&C::ExtraStrength>(),
     help::kExtraStrength, 0, "", true, false},
    {F::kIntelligence, A::kNumber, 18, 6, 2, 1, 99, Ability<&C::Intelligence>(),
     help::kIntelligenceText, 3, "Intelligence : ", false, false},
    {F::kWisdom, A::kNumber, 18, 7, 2, 1, 99, Ability<&C::Wisdom>(), help::kWisdomText, 3,
     "      Wisdom : ", false, false},
    {F::kDexterity, A::kNumber, 18, 8, 2, 1, 99, Ability<&C::Dexterity>(), help::kDexterityText, 3,
     "   Dexterity : ", false, false},
    {F::kConstitution, A::kNumber, 18, 9, 2, 1, 99, Ability<&C::Constitution>(),
     help::kConstitutionText, 3, "Constitution : ", false, false},
    {F::kCharisma, A::kNumber, 18, 10, 2, 1, 99, Ability<&C::Charisma>(), help::kCharismaText, 3,
     "    Charisma : ", false, false},
    {F::kMaxHitPoints, A::kNumber, 27, 11, 5, 0, 32500, kHitPoints, help::kMaxHitPoints, 3,
     "  Hit Points : ", false, false},
    {F::kRaceSex, A::kChoice, 15, 13, 15, 0, 0, kNoValue, kNoHelp, 3, " Race/Sex : ", false, false},
    {F::kClass, A::kChoice, 15, 14, 19, 0, 0, kNoValue, kNoHelp, 3, "    Class : ", false, false},
    {F::kAlignment, A::kChoice, 15, 15, 15, 0, 0, kNoValue, kNoHelp, 3, "Alignment : ", false,
     false},
    {F::kLevel1, A::kNumber, 14, 18, 2, 0, 99, Level<0>(), help::kLevel, 0, "", false, true},
    {F::kExperience1, A::kNumber, 20, 18, 9, 0, kNoMax, Experience<0>(), help::kExperience1, 0, "",
     true, false},
    {F::kLevel2, A::kNumber, 14, 19, 2, 0, 99, Level<1>(), help::kLevel, 0, "", false, true},
    {F::kExperience2, A::kNumber, 20, 19, 9, 0, kNoMax, Experience<1>(), help::kExperience2, 0, "",
     true, false},
    {F::kLevel3, A::kNumber, 14, 20, 2, 0, 99, Level<2>(), help::kLevel, 0, "", false, true},
    {F::kExperience3, A::kNumber, 20, 20, 9, 0, kNoMax, Experience<2>(), help::kExperience3, 0, "",
     true, false},
    {F::kSpellbook, A::kSpellbook, 3, 23, 9, 0, 0, kNoValue, kNoHelp, 3, "SPELLBOOK", false, true},
    {F::kEquipment, A::kEquipment, 16, 23, 9, 0, 0, kNoValue, help::kEquipment, 16, "EQUIPMENT",
     true, true},
    {F::kPortrait, A::kNumber, 40, 23, 3, 0, 255, kPortrait, help::kPortrait, 29,
     "PORTRAIT : ", true, false},
}};

// Field numbers start at 1 and array positions at 0, so row i must hold field i + 1: row 0 is
// kSaveName, number 1. A row inserted or moved out of place stops the build here; otherwise
// FieldInfoOf would hand out another field's data.
constexpr bool InOrder() {
  for (int i = 0; i < kFieldCount; ++i)
    if (Number(kFields[static_cast<size_t>(i)].Id) != i + 1) return false;
  return true;
}
static_assert(InOrder(), "the table lists the fields in their order");

// The comparison works both ways: a number field that lacks Get or Set fails, and so does another
// kind of field that has both.
constexpr bool NumbersHaveValues() {
  for (const FieldInfo& f : kFields) {
    const bool number = f.Action == A::kNumber || f.Action == A::kExtraStrength;
    if (number != (f.Value.Get != nullptr && f.Value.Set != nullptr)) return false;
  }
  return true;
}
static_assert(NumbersHaveValues(), "every number field, and only they, says where its value is");

}  // namespace

// The index is not checked, so f must be one of the table's fields.
const FieldInfo& FieldInfoOf(Field f) {
  return kFields[static_cast<size_t>(Number(f) - 1)];
}

void MarkField(Console& con, Field f) {
  const FieldInfo& i = FieldInfoOf(f);
  // Only the actions that start the line editor mark their target as leading to typing.
  const bool typed =
      i.Action == A::kName || i.Action == A::kNumber || i.Action == A::kExtraStrength;
  // With a label the mark runs from the label through the value: kStrength covers columns 3 to 19.
  // Without one it covers the value alone: kLevel1 covers 14 and 15.
  con.Mark(i.Label.empty() ? i.X : i.LabelX, i.Y, i.X + i.Width - 1, i.Y,
           PlaceTarget(FieldPlace(f), typed));
}

}  // namespace morvaken
