#include "editor/fields.h"

#include <array>
#include <limits>

namespace morvaken {
namespace {

using A = FieldAction;
using F = Field;
using H = HelpId;

constexpr int32_t kNoMax = std::numeric_limits<int32_t>::max();

// Columns: field, action, value x, y, width, min, max, help, label x, label, Left / Right move.
constexpr std::array<FieldInfo, kFieldCount> kFields = {{
    {F::kSaveName, A::kName, 20, 2, 19, 0, 0, H::kSaveName, 3, "Saved Game Name: ", false, false},
    {F::kCharName, A::kName, 20, 3, 10, 0, 0, H::kCharName, 3, " Character Name: ", false, false},
    {F::kStrength, A::kNumber, 18, 5, 2, 1, 99, H::kStrength, 3, "    Strength : ", false, false},
    {F::kExtraStrength, A::kExtraStrength, 21, 5, 3, 0, 100, H::kExtraStrength, 0, "", true, false},
    {F::kIntelligence, A::kNumber, 18, 6, 2, 1, 99, H::kIntelligence, 3, "Intelligence : ", false,
     false},
    {F::kWisdom, A::kNumber, 18, 7, 2, 1, 99, H::kWisdom, 3, "      Wisdom : ", false, false},
    {F::kDexterity, A::kNumber, 18, 8, 2, 1, 99, H::kDexterity, 3, "   Dexterity : ", false, false},
    {F::kConstitution, A::kNumber, 18, 9, 2, 1, 99, H::kConstitution, 3, "Constitution : ", false,
     false},
    {F::kCharisma, A::kNumber, 18, 10, 2, 1, 99, H::kCharisma, 3, "    Charisma : ", false, false},
    {F::kMaxHitPoints, A::kNumber, 27, 11, 5, 0, 32500, H::kMaxHitPoints, 3,
     "  Hit Points : ", false, false},
    {F::kRaceSex, A::kChoice, 15, 13, 15, 0, 0, H::kNone, 3, " Race/Sex : ", false, false},
    {F::kClass, A::kChoice, 15, 14, 19, 0, 0, H::kNone, 3, "    Class : ", false, false},
    {F::kAlignment, A::kChoice, 15, 15, 15, 0, 0, H::kNone, 3, "Alignment : ", false, false},
    {F::kLevel1, A::kNumber, 14, 18, 2, 0, 99, H::kLevel, 0, "", false, true},
    {F::kExperience1, A::kNumber, 20, 18, 9, 0, kNoMax, H::kExperience1, 0, "", true, false},
    {F::kLevel2, A::kNumber, 14, 19, 2, 0, 99, H::kLevel, 0, "", false, true},
    {F::kExperience2, A::kNumber, 20, 19, 9, 0, kNoMax, H::kExperience2, 0, "", true, false},
    {F::kLevel3, A::kNumber, 14, 20, 2, 0, 99, H::kLevel, 0, "", false, true},
    {F::kExperience3, A::kNumber, 20, 20, 9, 0, kNoMax, H::kExperience3, 0, "", true, false},
    {F::kSpellbook, A::kSpellbook, 3, 23, 9, 0, 0, H::kNone, 3, "SPELLBOOK", false, true},
    {F::kEquipment, A::kEquipment, 16, 23, 9, 0, 0, H::kEquipment, 16, "EQUIPMENT", true, true},
    {F::kPortrait, A::kNumber, 40, 23, 3, 0, 255, H::kPortrait, 29, "PORTRAIT : ", true, false},
}};

constexpr bool InOrder() {
  for (int i = 0; i < kFieldCount; ++i)
    if (Number(kFields[static_cast<size_t>(i)].Id) != i + 1) return false;
  return true;
}
static_assert(InOrder(), "the table lists the fields in their order");

}  // namespace

const FieldInfo& Info(Field f) {
  return kFields[static_cast<size_t>(Number(f) - 1)];
}

}  // namespace morvaken
