#include "screen/curses_terminal.h"

namespace morvaken {

// Stand-in until the ncurses terminal lands.
CursesTerminal::CursesTerminal() = default;
CursesTerminal::~CursesTerminal() { Leave(); }
void CursesTerminal::Leave() {}
void CursesTerminal::Show(const Console&) {}
int CursesTerminal::ReadKey() { return 27; }
void CursesTerminal::SetCursorType(uint16_t) {}
bool CursesTerminal::Monochrome() const { return false; }

}  // namespace morvaken
