#include "editor/value_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace morvaken {
namespace {

// Columns count from 1 and fill from the left, with dashes for unused ones. The order of parts
// belongs to each class: 9 puts Mage before Thief, while 10 puts Thief first.
TEST(ValueNames, ClassColumnsNameEachPartOfTheClass) {
  struct Case {
    int Cls;
    const char* Col1;
    const char* Col2;
    const char* Col3;
  };
  const Case cases[] = {
      {0, "Fighter", "-------", "-------"},
      {1, "Ranger", "-------", "-------"},
      {2, "Paladin", "-------", "-------"},
      {3, "Mage", "-------", "-------"},
      {4, "Cleric", "-------", "-------"},
      {5, "Thief", "-------", "-------"},
      {6, "Fighter", "Cleric", "-------"},
      {7, "Fighter", "Thief", "-------"},
      {8, "Fighter", "Mage", "-------"},
      {9, "Fighter", "Mage", "Thief"},
      {10, "Thief", "Mage", "-------"},
      {11, "Cleric", "Thief", "-------"},
      {12, "Fighter", "Cleric", "Mage"},
      {13, "Ranger", "Cleric", "-------"},
      {14, "Cleric", "Mage", "-------"},
      // Beyond the table: no lookup, every column unused.
      {15, "-------", "-------", "-------"},
      {255, "-------", "-------", "-------"},
      {-1, "-------", "-------", "-------"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Cls);
    EXPECT_EQ(ClassColumnName(c.Cls, 1), c.Col1);
    EXPECT_EQ(ClassColumnName(c.Cls, 2), c.Col2);
    EXPECT_EQ(ClassColumnName(c.Cls, 3), c.Col3);
  }
}

TEST(ValueNames, ClassSetsByMembership) {
  // The character at index n answers for class n, so a multi-class may be set in both strings: 8,
  // Fighter and Mage, is '1' in each.
  const std::string fighters = "111000111100110";  // classes 0..14
  const std::string mages = "000100001110101";
  for (int cls = 0; cls < 256; ++cls) {
    SCOPED_TRACE(cls);
    // The bound is tested first because the loop runs to 255 and the strings hold only 15
    // characters; from kClassCount up, both answers must be false.
    const bool fighter = cls < kClassCount && fighters[static_cast<size_t>(cls)] == '1';
    const bool mage = cls < kClassCount && mages[static_cast<size_t>(cls)] == '1';
    EXPECT_EQ(InFighterClasses(cls), fighter);
    EXPECT_EQ(InMageClasses(cls), mage);
  }
}

TEST(ValueNames, NamesAndStandInsBeyondTheTables) {
  struct Case {
    // A plain function pointer lets one table drive all three lookups.
    std::string (*Name)(int);
    int Value;
    const char* Expected;
  };
  const Case cases[] = {
      {RaceSexName, 0, "Human Male"},         {RaceSexName, 5, "Half-Elf Female"},
      {RaceSexName, 11, "Halfling Female"},   {RaceSexName, 12, "Unknown (12)"},
      {ClassName, 12, "Fighter/Cleric/Mage"}, {ClassName, 14, "Cleric/Mage"},
      {ClassName, 15, "Unknown (15)"},        {ClassName, 200, "Unknown (200)"},
      {AlignmentName, 4, "True Neutral"},     {AlignmentName, 8, "Chaotic Evil"},
      {AlignmentName, 9, "Unknown (9)"},      {AlignmentName, 255, "Unknown (255)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(c.Name(c.Value), c.Expected);
  }
}

TEST(ValueNames, LongestNamesFitTheSheetFields) {
  auto longest = [](const auto& table) {
    size_t n = 0;
    for (std::string_view name : table) n = std::max(n, name.size());
    return n;
  };
  // Exact rather than an upper bound, so a shortened name fails too; "Fighter/Cleric/Mage" gives
  // the 19 below.
  EXPECT_EQ(longest(kRaceSexNames), 15u);
  EXPECT_EQ(longest(kClassNames), 19u);
  EXPECT_EQ(longest(kAlignmentNames), 15u);
  // The widest stand-in still fits the narrowest field.
  EXPECT_LE(RaceSexName(255).size(), 15u);
}

}  // namespace
}  // namespace morvaken
