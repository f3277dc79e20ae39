/*
 * Turns typed text into signed 32-bit numbers and converts backpack words to and from four
 * hexadecimal digits. Parsing a typed number can fail, while reading a word from digits yields a
 * value for any text.
 */
#include "editor/numbers.h"

#include <limits>

namespace morvaken {
namespace {

constexpr int kHexBase = 16;

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char HexDigit(int value) {
  return "0123456789ABCDEF"[value];
}

std::optional<int32_t> ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    if (++i == text.size()) return std::nullopt;
  }

  uint64_t magnitude = 0;
  size_t digits = 0;
  if (text[i] == '$') {
    for (++i; i < text.size(); ++i, ++digits) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) break;
      // $FFFFFFFF passes; $100000000 is refused at its ninth digit, when the leading 1 has reached
      // the top four bits.
      if (magnitude & 0xF0000000u) return std::nullopt;  // a 1 bit would leave the 32 bits
      magnitude = (magnitude << 4) | static_cast<uint64_t>(digit);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
      // Checking after each digit keeps the 64-bit value far from overflow, however long the text.
      if (magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    }
  }
  // Refuses a lone "$" and anything after the digits, even a blank.
  if (digits == 0 || i != text.size()) return std::nullopt;

  // Negating as unsigned is defined for every bit pattern: $FFFFFFFF gives -1 and -$FFFFFFFF gives
  // 1.
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

std::string WordToHex(uint16_t value) {
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = HexDigit(value % kHexBase);
    value = static_cast<uint16_t>(value / kHexBase);
  }
  return out;
}

uint16_t HexToWord(std::string_view text) {
  unsigned value = 0;
  // Four rounds whatever the length, so missing digits count on the right: "1A" gives hexadecimal
  // 1A00.
  for (size_t i = 0; i < 4; ++i) {
    const int digit = i < text.size() ? HexDigitValue(text[i]) : -1;
    value = value * kHexBase + static_cast<unsigned>(digit < 0 ? 0 : digit);
  }
  return static_cast<uint16_t>(value);
}

}  // namespace morvaken
