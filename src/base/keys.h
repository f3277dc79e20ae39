// The keys as the program reads them: a character, or 0 followed by an extended code.
#pragma once

#include <cstdint>

namespace morvaken {

namespace keys {
inline constexpr int kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9, kCtrlC = 3;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kCentre = 76, kRight = 77,
                     kEnd = 79, kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
inline constexpr int kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134, kShiftTab = 15;
// Alt with a letter or digit gives 0 and the PC keyboard's scan code of that key.
inline constexpr int kAltQ = 16, kAltA = 30, kAltZ = 44, kAlt1 = 120, kAlt0 = 129, kAltMinus = 130,
                     kAltEquals = 131;
}  // namespace keys

struct KeyPress {
  uint8_t LastKey = 0;   // the character of the last key; 0 for an extended key
  uint8_t LastScan = 0;  // the extended code after a 0; 0 after an ordinary key
};

}  // namespace morvaken
