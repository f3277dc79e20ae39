// The keys as the program reads them: a character, or 0 followed by an extended code.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvaken {

namespace keys {
inline constexpr int kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9, kCtrlC = 3;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kCentre = 76, kRight = 77,
                     kEnd = 79, kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
inline constexpr int kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134, kShiftTab = 15;
// Alt with a letter or digit gives 0 and the PC keyboard's scan code of that key.
inline constexpr int kAltQ = 16, kAltA = 30, kAltZ = 44, kAlt1 = 120, kAlt0 = 129, kAltMinus = 130,
                     kAltEquals = 131;

// The PC keyboard's scan code of the key that types `ch` (a letter of either case, a digit, - or
// =), which Alt with that key gives; 0 for any other character.
constexpr int AltScanCode(char32_t ch) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int kFirst[] = {kAltQ, kAltA, kAltZ};
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  for (size_t r = 0; r < 3; ++r)
    for (size_t i = 0; i < kRows[r].size(); ++i)
      if (ch == static_cast<char32_t>(kRows[r][i])) return kFirst[r] + static_cast<int>(i);
  if (ch >= '1' && ch <= '9') return kAlt1 + static_cast<int>(ch - '1');
  if (ch == '0') return kAlt0;
  if (ch == '-') return kAltMinus;
  if (ch == '=') return kAltEquals;
  return 0;
}

}  // namespace keys

// What the mouse or a finger did, on which cell of the 80x25 grid (counted from 1). A platform
// reports the left button's presses and the wheel, and drops every other button; which press is a
// double click the terminal tells (DeviceTerminal).
struct Pointer {
  enum class Action : uint8_t { kNone, kClick, kDoubleClick, kWheelUp, kWheelDown };
  Action What = Action::kNone;
  uint8_t Column = 0;
  uint8_t Row = 0;
  bool operator==(const Pointer&) const = default;
};

// A thing on the screen a click can point at, as the screen that drew it marked it: a field of the
// sheet, a party cell or a save's title box in the picker, a slot of the backpack.
struct Place {
  enum class Kind : uint8_t { kNone, kField, kPickerCell, kSaveTitle, kBackpackSlot };
  Kind What = Kind::kNone;
  uint8_t Index = 0;  // the field's number, the save, the slot
  uint8_t Row = 0;    // a picker cell's party slot
  bool operator==(const Place&) const = default;
};

// One input: a key (its character, or 0 and its extended code), or, with both bytes 0, a pointer
// event. ReadKeyPress turns a pointer event into a key or into a place pointed at (Pointed), so the
// screens never see where on the grid it was.
struct KeyPress {
  uint8_t LastKey = 0;   // the character of the last key; 0 for an extended key
  uint8_t LastScan = 0;  // the extended code after a 0; 0 after an ordinary key
  Pointer Point{};
  Place Pointed{};  // after ReadKeyPress: the place a click went to
  bool IsPointer() const { return Point.What != Pointer::Action::kNone; }
  bool IsPointed() const { return Pointed.What != Place::Kind::kNone; }
  bool IsDoubleClick() const { return Point.What == Pointer::Action::kDoubleClick; }
  bool operator==(const KeyPress&) const = default;
};

// The one way every platform and test builds an input.
constexpr KeyPress CharacterKey(int code) {
  return KeyPress{static_cast<uint8_t>(code), 0, {}, {}};
}
constexpr KeyPress ExtendedKey(int code) {
  return KeyPress{0, static_cast<uint8_t>(code), {}, {}};
}
constexpr KeyPress PointerKey(Pointer::Action what, int column, int row) {
  return KeyPress{0, 0, Pointer{what, static_cast<uint8_t>(column), static_cast<uint8_t>(row)}, {}};
}

}  // namespace morvaken
