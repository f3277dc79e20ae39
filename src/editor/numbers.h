// How typed numbers and backpack words are read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvaken {

// Leading blanks, an optional sign, decimal digits or "$" and hexadecimal digits, signed 32-bit.
// Empty on failure.
std::optional<int32_t> ParseNumber(std::string_view text);

// The value of a hexadecimal digit of either case, -1 for any other character; and the upper-case
// digit of a value 0..15.
int HexDigitValue(char c);
char HexDigit(int value);

// A 16-bit word as exactly four upper-case hexadecimal digits, and back (missing digits and
// characters that are no hexadecimal digit count as 0).
std::string WordToHex(uint16_t value);
uint16_t HexToWord(std::string_view text);

}  // namespace morvaken
