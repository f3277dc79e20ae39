// The seam between the program and a terminal: the real one (DeviceTerminal, over a platform's
// device) or a scripted one. The four pure calls are the screens'; the others have defaults that
// are right for a terminal that is never too small, reads one key at a time and cannot speak.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/keys.h"

namespace morvaken {

class Console;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Make the terminal show the console's cells and, when visible, its cursor.
  virtual void Show(const Console& console) = 0;
  // Block until a key arrives and return it whole: its character, or 0 and its extended code.
  // While a real terminal is too small it shows a notice instead of the screen (SizeNoticeLines)
  // and drops the keys typed meanwhile; in the picker Esc or q there throws ProgramEnd with exit
  // code 0 (SizeNoticeLeaves).
  virtual KeyPress ReadKey() = 0;
  // Cursor type word: high byte the start scan line, low byte the end; start bit 0x20 hides it.
  virtual void SetCursorType(uint16_t shape) = 0;
  // True when the terminal shows no colours (the monochrome cursor shape applies).
  virtual bool Monochrome() const = 0;

  // Told true while a character is open (the sheet is up), false in the picker: the size notice
  // then offers no way out, as a typed letter must not end the program with unsaved edits.
  virtual void SetEditing(bool /*editing*/) {}
  // True when ReadKey would return a key without waiting (the rest of a paste, keys typed ahead).
  // The screen is then shown once after them rather than after every one. Never true for an
  // event that is no key (a resize): the screen must be up to date before the terminal waits.
  virtual bool KeyWaiting() { return false; }
  // A line for a screen reader, where the terminal has one (the page); elsewhere nothing.
  virtual void Speak(std::string_view /*line*/) {}
};

}  // namespace morvaken
