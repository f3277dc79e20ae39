// The real terminal, on ncursesw: draws the console's cells, reads keys through terminfo, copes with
// resizing and gives the terminal back on every way out.
#pragma once

#include "screen/terminal.h"

namespace morvaken {

class CursesTerminal : public Terminal {
 public:
  CursesTerminal();            // enters the full screen
  ~CursesTerminal() override;  // leaves it (as Leave)
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back in its normal state; safe to call more than once.
  void Leave();

  void Show(const Console& console) override;
  int ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override;
};

}  // namespace morvaken
