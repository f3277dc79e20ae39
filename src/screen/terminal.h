// The seam between the program and a real (or scripted) terminal.
#pragma once

#include <cstdint>

#include "base/keys.h"

namespace morvaken {

class Console;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Make the terminal show the console's cells and, when visible, its cursor.
  virtual void Show(const Console& console) = 0;
  // Block until a key arrives and return it whole: its character, or 0 and its extended code.
  // While a real terminal is too small it shows a notice instead of the screen; Esc or q there
  // throws ProgramEnd with exit code 0.
  virtual KeyPress ReadKey() = 0;
  // Cursor type word: high byte the start scan line, low byte the end; start bit 0x20 hides it.
  virtual void SetCursorType(uint16_t shape) = 0;
  // True when the terminal shows no colours (the monochrome cursor shape applies).
  virtual bool Monochrome() const = 0;
};

}  // namespace morvaken
