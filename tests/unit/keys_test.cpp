#include "base/keys.h"

#include <gtest/gtest.h>

namespace morvaken {
namespace {

// The scan codes of the PC keyboard, written out: the rows of letters and the digits.
TEST(Keys, AltScanCodesOfThePcKeyboard) {
  struct Case {
    char32_t Ch;
    int Scan;
  } cases[] = {
      {U'q', 16},
      {U'Q', 16},
      {U'p', 25},
      {U'a', 30},
      {U'L', 38},
      {U'z', 44},
      {U'm', 50},
      {U's', 31},
      {U'1', 120},
      {U'9', 128},
      {U'0', 129},
      {U'-', 130},
      {U'=', 131},
      // No key of their own, or not one Alt names.
      {U'@', 0},
      {U' ', 0},
      {U'\0', 0},
      {U'\u0171', 0},
      {U'\u00e4', 0},
      {U'[', 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys::AltScanCode(c.Ch), c.Scan) << static_cast<unsigned>(c.Ch);
}

}  // namespace
}  // namespace morvaken
