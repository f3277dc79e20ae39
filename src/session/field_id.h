// The editor's fields, every one numbered from 1 in the order the editing loop visits them.
#pragma once

namespace morvaken {

// The numbers follow from the order here, so a field added in the middle shifts those after it.
// Steps with + and - rely on that order: kLevel1 + 2 is kLevel2.
enum class Field : int {
  kSaveName = 1,
  kCharName,
  kStrength,
  kExtraStrength,
  kIntelligence,
  kWisdom,
  kDexterity,
  kConstitution,
  kCharisma,
  kMaxHitPoints,
  kRaceSex,
  kClass,
  kAlignment,
  kLevel1,
  kExperience1,
  kLevel2,
  kExperience2,
  kLevel3,
  kExperience3,
  kSpellbook,
  kEquipment,
  kPortrait,
};
inline constexpr Field kFirstField = Field::kSaveName;
inline constexpr Field kLastField = Field::kPortrait;
// Numbering starts at 1, so the last number, 22, is also the count.
inline constexpr int kFieldCount = static_cast<int>(kLastField);

constexpr int Number(Field f) {
  return static_cast<int>(f);
}
// The range is not checked: kLastField + 1 gives 23, which names no field.
constexpr Field FieldNumbered(int n) {
  return static_cast<Field>(n);
}
constexpr Field operator+(Field f, int n) {
  return FieldNumbered(Number(f) + n);
}
constexpr Field operator-(Field f, int n) {
  return FieldNumbered(Number(f) - n);
}
constexpr Field& operator++(Field& f) {
  return f = f + 1;
}
constexpr Field& operator--(Field& f) {
  return f = f - 1;
}

}  // namespace morvaken
