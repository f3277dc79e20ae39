/*
 * Parses the escape delay strictly by hand, so one stray character rejects the whole value.
 */
#include "platform/posix/esc_delay.h"

namespace morvaken::posix {

int EscDelayMs(const char* value) {
  constexpr int kDefaultMs = 25;
  constexpr int kMostMs = 60000;
  if (value == nullptr || *value == '\0') return kDefaultMs;
  int ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultMs;
    ms = ms * 10 + (*p - '0');
    // Checked at each digit, so ms peaks at 600009 and cannot overflow.
    if (ms > kMostMs) return kDefaultMs;
  }
  return ms;
}

}  // namespace morvaken::posix
