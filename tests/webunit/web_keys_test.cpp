#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace morvaken {
namespace {

using namespace key_mods;

struct Case {
  const char* Key;
  const char* Code;
  unsigned Mods;
  int LastKey;  // -1: the page leaves the key to the browser
  int LastScan;
};

std::string Describe(const Case& c) {
  return std::string(c.Key) + " / " + c.Code + " mods " + std::to_string(c.Mods);
}

// The terminals' key table, from the browser's key events.
TEST(WebKeys, TheTerminalsKeyTable) {
  const Case cases[] = {
      {"Enter", "Enter", 0, 13, 0},
      {"Enter", "NumpadEnter", 0, 13, 0},
      {"Escape", "Escape", 0, 27, 0},
      {"Backspace", "Backspace", 0, 8, 0},
      {"Tab", "Tab", 0, 9, 0},
      {"Tab", "Tab", kShift, 0, 15},
      {"Home", "Home", 0, 0, 71},
      {"ArrowUp", "ArrowUp", 0, 0, 72},
      {"PageUp", "PageUp", 0, 0, 73},
      {"ArrowLeft", "ArrowLeft", 0, 0, 75},
      {"ArrowRight", "ArrowRight", 0, 0, 77},
      {"End", "End", 0, 0, 79},
      {"ArrowDown", "ArrowDown", 0, 0, 80},
      {"PageDown", "PageDown", 0, 0, 81},
      {"Insert", "Insert", 0, 0, 82},
      {"Delete", "Delete", 0, 0, 83},
      {"ArrowDown", "Numpad2", kShift, 0, 80},
      {"F1", "F1", 0, 0, 59},
      {"F9", "F9", 0, 0, 67},
      {"F10", "F10", 0, 0, 68},
      {"F11", "F11", 0, 0, 133},
      {"F12", "F12", 0, 0, 134},
      {"F13", "F13", 0, -1, 0},
      {"F0", "F0", 0, -1, 0},
      {"F01", "F1", 0, -1, 0},
      // Printable characters, code page 437 ones too.
      {"a", "KeyA", 0, 'a', 0},
      {"A", "KeyA", kShift, 'A', 0},
      {" ", "Space", 0, ' ', 0},
      {"$", "Digit4", kShift, '$', 0},
      {"~", "Backquote", kShift, '~', 0},
      {"\u00e9", "Digit2", 0, 0x82, 0},       // é on a French keyboard
      {"\u00fc", "BracketLeft", 0, 0x81, 0},  // ü
      {"\u00df", "Minus", 0, 0xE1, 0},        // ß
      {"\u2302", "", 0, 0x7F, 0},             // ⌂
      {"\u00a3", "Digit3", kShift, 0x9C, 0},  // £
      {"\u20ac", "KeyE", kAltGraph, -1, 0},   // € has no code
      {"\u0151", "BracketLeft", 0, -1, 0},    // ő neither
      // AltGr, as Linux and Mac report it and as Windows does (Ctrl and Alt).
      {"@", "KeyQ", kAltGraph, '@', 0},
      {"@", "KeyQ", kCtrl | kAlt, '@', 0},
      {"{", "Digit7", kCtrl | kAlt, '{', 0},
      {"\u00b5", "KeyM", kAltGraph, 0xE6, 0},  // µ
      // Alt with a letter, digit, - or =: the scan code, never Esc and the letter.
      {"s", "KeyS", kAlt, 0, 31},
      {"S", "KeyS", kAlt | kShift, 0, 31},
      {"q", "KeyQ", kAlt, 0, 16},
      {"m", "KeyM", kAlt, 0, 50},
      {"1", "Digit1", kAlt, 0, 120},
      {"0", "Digit0", kAlt, 0, 129},
      {"-", "Minus", kAlt, 0, 130},
      {"=", "Equal", kAlt, 0, 131},
      {"\u00df", "KeyS", kAlt, 0, 31},  // a Mac's Option+S types ß
      {"\u00e5", "KeyA", kAlt, 0, 30},  // Option+A å
      {"Dead", "KeyE", kAlt, 0, 18},    // Option+E starts an accent
      {"z", "KeyY", kAlt, 0, 44},       // German layout: the key types z, Alt+Z it is
      {"[", "BracketLeft", kAlt, -1, 0},
      {"s", "KeyS", kCtrl | kAlt, 0, 31},  // Windows' AltGr state, but no AltGr character
      // Ctrl with a letter: 1..26, by the letter typed or the key's place.
      {"a", "KeyA", kCtrl, 1, 0},
      {"C", "KeyC", kCtrl | kShift, 3, 0},
      {"z", "KeyZ", kCtrl, 26, 0},
      {"\u0444", "KeyA", kCtrl, 1, 0},  // Russian layout
      {"1", "Digit1", kCtrl, -1, 0},
      // Cmd or the Windows key with anything, the modifiers alone, the unknown.
      {"c", "KeyC", kMeta, -1, 0},
      {"ArrowUp", "ArrowUp", kMeta, -1, 0},
      {"Shift", "ShiftLeft", kShift, -1, 0},
      {"Control", "ControlLeft", kCtrl, -1, 0},
      {"Alt", "AltLeft", kAlt, -1, 0},
      {"AltGraph", "AltRight", kAltGraph, -1, 0},
      {"Dead", "BracketRight", 0, -1, 0},
      {"Unidentified", "", 0, -1, 0},
      {"CapsLock", "CapsLock", 0, -1, 0},
      {"", "", 0, -1, 0},
      {"\x7f", "", 0, -1, 0},
      {"\x01", "", 0, -1, 0},
      {"\xc3", "", 0, -1, 0},    // a cut-off UTF-8 sequence
      {"ab", "KeyA", 0, -1, 0},  // more than one character
  };
  for (const Case& c : cases) {
    const std::optional<KeyPress> got = DecodeBrowserKey(c.Key, c.Code, c.Mods);
    if (c.LastKey < 0) {
      EXPECT_FALSE(got.has_value()) << Describe(c);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << Describe(c);
    EXPECT_EQ(got->LastKey, c.LastKey) << Describe(c);
    EXPECT_EQ(got->LastScan, c.LastScan) << Describe(c);
  }
}

}  // namespace
}  // namespace morvaken
