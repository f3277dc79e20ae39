// The least a full-screen ncurses program can do: enter the screen, paint it once, leave. The
// benchmark sets MORVAKEN's start-up time and peak memory beside this one's.
#include <curses.h>

int main() {
  initscr();
  refresh();
  endwin();
  return 0;
}
