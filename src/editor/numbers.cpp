#include "editor/numbers.h"

#include <limits>

namespace morvaken {
namespace {

constexpr int kHexBase = 16;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case; 0 for anything else.
int DigitValue(char c) {
  if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  const size_t pos = kHexDigits.find(c);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos);
}

}  // namespace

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
      const char ch = text[i];
      int digit;
      if (ch >= '0' && ch <= '9')
        digit = ch - '0';
      else if (ch >= 'A' && ch <= 'F')
        digit = ch - 'A' + 10;
      else if (ch >= 'a' && ch <= 'f')
        digit = ch - 'a' + 10;
      else
        break;
      if (magnitude & 0xF0000000u) return std::nullopt;  // a 1 bit would leave the 32 bits
      magnitude = (magnitude << 4) | static_cast<uint64_t>(digit);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
      if (magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    }
  }
  if (digits == 0 || i != text.size()) return std::nullopt;

  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

std::string WordToHex(uint16_t value) {
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kHexDigits[value % kHexBase];
    value = static_cast<uint16_t>(value / kHexBase);
  }
  return out;
}

uint16_t HexToWord(std::string_view text) {
  unsigned value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = value * kHexBase + static_cast<unsigned>(i < text.size() ? DigitValue(text[i]) : 0);
  return static_cast<uint16_t>(value);
}

}  // namespace morvaken
