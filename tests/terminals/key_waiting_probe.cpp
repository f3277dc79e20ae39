// Asks the ncurses terminal's KeyWaiting about inputs put into ncurses' own queue, the way
// resizeterm queues its KEY_RESIZE, and prints the answers once the terminal is left. Run in a
// pseudo-terminal by key_waiting_test.cpp.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/posix/curses_terminal.h"

// Last, as its macros would clash with the standard headers.
#include <curses.h>

int main() {
  std::string answers;
  try {
    morvaken::CursesTerminal term;
    const auto ask = [&](const char* what) {
      answers += what;
      answers += term.KeyWaiting() ? ": key\n" : ": none\n";
    };
    ask("nothing");
    ungetch(KEY_RESIZE);
    ask("a resize");
    ask("the resize, asked again");  // the terminal holds it now, read ahead
    ungetch('x');
    ask("the resize, then x");
    const morvaken::KeyPress key = term.ReadKey();
    answers += "read " + std::to_string(key.LastKey) + "," + std::to_string(key.LastScan) + "\n";
    ask("after x");
    term.Leave();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "key_waiting_probe: %s\n", e.what());
    return 1;
  }
  std::fputs(answers.c_str(), stdout);
  return 0;
}
