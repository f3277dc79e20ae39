// The words the user sees for the race/sex, class and alignment bytes, and the class columns.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/value_names.h"

namespace morvaken {
namespace {

// The position in the array is the byte under test: two entries to a race, male before female.
// Index 5, for instance, is 2 * 2 + 1, the third race and the second sex, "Half-Elf Female".
constexpr std::string_view kRaceSex[] = {
    "Human Male", "Human Female", "Elf Male",   "Elf Female",   "Half-Elf Male", "Half-Elf Female",
    "Dwarf Male", "Dwarf Female", "Gnome Male", "Gnome Female", "Halfling Male", "Halfling Female",
};

// Rows of three, good, neutral and evil, each running lawful, neutral, chaotic: index 7 is 3 * 2 +
// 1, "Neutral Evil".
constexpr std::string_view kAlignment[] = {
    "Lawful Good",     "Neutral Good", "Chaotic Good", "Lawful Neutral", "True Neutral",
    "Chaotic Neutral", "Lawful Evil",  "Neutral Evil", "Chaotic Evil",
};

struct ClassRow {
  std::string_view Name, Column1, Column2, Column3;
};
// What a class with fewer than three parts shows in its spare columns, so those columns are
// expected to hold dashes and not an empty text.
constexpr std::string_view kNone = "-------";
// The columns are written out and not split from the name, so a lookup that puts a part in the
// wrong column fails here. The order of parts differs between classes: in class 9 Mage comes
// before Thief, in class 10 Thief before Mage.
constexpr ClassRow kClasses[] = {
    {"Fighter", "Fighter", kNone, kNone},
    {"Ranger", "Ranger", kNone, kNone},
    {"Paladin", "Paladin", kNone, kNone},
    {"Mage", "Mage", kNone, kNone},
    {"Cleric", "Cleric", kNone, kNone},
    {"Thief", "Thief", kNone, kNone},
    {"Fighter/Cleric", "Fighter", "Cleric", kNone},
    {"Fighter/Thief", "Fighter", "Thief", kNone},
    {"Fighter/Mage", "Fighter", "Mage", kNone},
    {"Fighter/Mage/Thief", "Fighter", "Mage", "Thief"},
    {"Thief/Mage", "Thief", "Mage", kNone},
    {"Cleric/Thief", "Cleric", "Thief", kNone},
    {"Fighter/Cleric/Mage", "Fighter", "Cleric", "Mage"},
    {"Ranger/Cleric", "Ranger", "Cleric", kNone},
    {"Cleric/Mage", "Cleric", "Mage", kNone},
};

// Both ways in: the tables the choice lists walk and the lookups the sheet uses.
TEST(ReferenceNames, RaceSexByIndex) {
  // The sizes must match before the loop runs: it counts by the expected list, so a shorter table
  // would be indexed past its end and an extra entry in a longer one would go unseen.
  ASSERT_EQ(kRaceSexNames.size(), std::size(kRaceSex));
  for (size_t i = 0; i < std::size(kRaceSex); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kRaceSexNames[i], kRaceSex[i]);
    EXPECT_EQ(RaceSexName(static_cast<int>(i)), kRaceSex[i]);
  }
}

TEST(ReferenceNames, AlignmentByIndex) {
  ASSERT_EQ(kAlignmentNames.size(), std::size(kAlignment));
  for (size_t i = 0; i < std::size(kAlignment); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kAlignmentNames[i], kAlignment[i]);
    EXPECT_EQ(AlignmentName(static_cast<int>(i)), kAlignment[i]);
  }
}

TEST(ReferenceNames, ClassAndItsColumnsByIndex) {
  ASSERT_EQ(kClassNames.size(), std::size(kClasses));
  for (size_t i = 0; i < std::size(kClasses); ++i) {
    const ClassRow& want = kClasses[i];
    const int cls = static_cast<int>(i);
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(kClassNames[i], want.Name);
    EXPECT_EQ(ClassName(cls), want.Name);
    // Columns count from 1, while the class itself counts from 0.
    EXPECT_EQ(ClassColumnName(cls, 1), want.Column1);
    EXPECT_EQ(ClassColumnName(cls, 2), want.Column2);
    EXPECT_EQ(ClassColumnName(cls, 3), want.Column3);
  }
}

}  // namespace
}  // namespace morvaken
