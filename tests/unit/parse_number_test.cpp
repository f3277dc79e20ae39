/*
 * Runs ParseNumber over one table of strings and compares each result with a number, or with
 * nullopt where the text must be refused.
 */
#include <gtest/gtest.h>

#include <optional>

#include "editor/numbers.h"

namespace morvaken {
namespace {

TEST(ParseNumber, Cases) {
  struct Case {
    const char* Text;
    // Holding nullopt for a refusal keeps it distinct from a parsed zero, which is what "-0" must
    // give.
    std::optional<int32_t> Expected;
  };
  // Hexadecimal may fill all 32 bits, so $FFFFFFFF reads as -1, while decimal stops at 2147483647.
  const Case cases[] = {
      {"5", 5},
      {" 5", 5},
      {"   42", 42},
      {"+5", 5},
      {"-0", 0},
      {"-17", -17},
      {"$F", 15},
      {"$ff", 255},
      {"-$10", -16},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"$000000001", 1},  // leading zeros shift out no 1 bit
      {"2147483647", 2147483647},
      {"0002147483647", 2147483647},
      {"-2147483647", -2147483647},
      // The magnitude is checked before the sign is applied.
      {"-2147483648", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"-$", std::nullopt},
      {"1x", std::nullopt},
      {"x", std::nullopt},
      {"5 ", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"$G", std::nullopt},
      {"$1G", std::nullopt},
      {"1$", std::nullopt},
      {"\t5", std::nullopt},
  };
  for (const Case& c : cases) {
    // The added quotes make empty and blank-only inputs visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.Text + "\"");
    EXPECT_EQ(ParseNumber(c.Text), c.Expected);
  }
}

}  // namespace
}  // namespace morvaken
