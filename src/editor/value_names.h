// The names of the values of the record's race/sex, class and alignment bytes, and the class sets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvaken {

inline constexpr int kRaceSexCount = 12;
inline constexpr int kClassCount = 15;
inline constexpr int kAlignmentCount = 9;

extern const std::array<std::string_view, kRaceSexCount> kRaceSexNames;
extern const std::array<std::string_view, kClassCount> kClassNames;
extern const std::array<std::string_view, kAlignmentCount> kAlignmentNames;

bool InFighterClasses(int cls);
bool InMageClasses(int cls);

// Column 1..3 of a class; "-------" for a column the class does not use.
std::string_view ClassColumnName(int cls, int column);

// The name of a value, or a stand-in such as "Unknown (200)" for a byte beyond the table.
std::string RaceSexName(int value);
std::string ClassName(int value);
std::string AlignmentName(int value);

}  // namespace morvaken
