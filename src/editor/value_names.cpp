/*
 * Maps the race/sex, class and alignment numbers of a character to names, and sorts classes into
 * fighter and mage sets. The position in each table is the stored number, so the order of entries
 * must not change. The class switches below use the same numbers as bare literals and have to be
 * kept in step with the class table by hand.
 */
#include "editor/value_names.h"

namespace morvaken {

const std::array<std::string_view, kRaceSexCount> kRaceSexNames = {
    "Human Male", "Human Female", "Elf Male",   "Elf Female",   "Half-Elf Male", "Half-Elf Female",
    "Dwarf Male", "Dwarf Female", "Gnome Male", "Gnome Female", "Halfling Male", "Halfling Female"};

const std::array<std::string_view, kClassCount> kClassNames = {"Fighter",
                                                               "Ranger",
                                                               "Paladin",
                                                               "Mage",
                                                               "Cleric",
                                                               "Thief",
                                                               "Fighter/Cleric",
                                                               "Fighter/Thief",
                                                               "Fighter/Mage",
                                                               "Fighter/Mage/Thief",
                                                               "Thief/Mage",
                                                               "Cleric/Thief",
                                                               "Fighter/Cleric/Mage",
                                                               "Ranger/Cleric",
                                                               "Cleric/Mage"};

const std::array<std::string_view, kAlignmentCount> kAlignmentNames = {
    "Lawful Good",     "Neutral Good", "Chaotic Good", "Lawful Neutral", "True Neutral",
    "Chaotic Neutral", "Lawful Evil",  "Neutral Evil", "Chaotic Evil"};

// True for each class whose name includes Fighter, Ranger or Paladin. The spoken strength uses it
// to decide whether the extra strength follows an 18.
bool InFighterClasses(int cls) {
  switch (cls) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
      return true;
    default:
      return false;
  }
}

// True for each class with Mage in its name, alone or combined. It decides whether the spellbook
// window may offer its spells.
bool InMageClasses(int cls) {
  switch (cls) {
    case 3:
    case 8:
    case 9:
    case 10:
    case 12:
    case 14:
      return true;
    default:
      return false;
  }
}

std::string_view ClassColumnName(int cls, int column) {
  static constexpr std::string_view kUnused = "-------";
  switch (column) {
    case 1: {
      if (cls < 0 || cls >= kClassCount) return kUnused;
      const std::string_view name = kClassNames[static_cast<size_t>(cls)];
      // A single class has no slash, so the search gives npos and substr keeps the whole name;
      // "Fighter/Mage/Thief" is cut to "Fighter".
      return name.substr(0, name.find_first_of("/ "));
    }
    // The second part of each combined name, written out by number: 10 is Thief/Mage and so gives
    // "Mage", while 11 is Cleric/Thief and gives "Thief".
    case 2:
      switch (cls) {
        case 6:
        case 12:
        case 13:
          return "Cleric";
        case 7:
        case 11:
          return "Thief";
        case 8:
        case 9:
        case 10:
        case 14:
          return "Mage";
        default:
          return kUnused;
      }
    case 3:
      if (cls == 9) return "Thief";
      if (cls == 12) return "Mage";
      return kUnused;
    default:
      return kUnused;
  }
}

// Takes any int without failing, since the number may come from a damaged or foreign save. With
// the 15 class names, 14 gives "Cleric/Mage" and 15 gives "Unknown (15)".
template <size_t N>
static std::string NameOr(const std::array<std::string_view, N>& table, int value) {
  if (value >= 0 && value < static_cast<int>(N))
    return std::string(table[static_cast<size_t>(value)]);
  return "Unknown (" + std::to_string(value) + ")";
}

std::string RaceSexName(int value) {
  return NameOr(kRaceSexNames, value);
}
std::string ClassName(int value) {
  return NameOr(kClassNames, value);
}
std::string AlignmentName(int value) {
  return NameOr(kAlignmentNames, value);
}

}  // namespace morvaken
