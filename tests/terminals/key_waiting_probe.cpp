// Asks the terminal's KeyWaiting, over the ncurses device, about inputs put into ncurses' own
// queue, the way resizeterm queues its KEY_RESIZE, and prints the answers once the terminal is
// left. Run in a pseudo-terminal by key_waiting_test.cpp.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/platform.h"

// Last, as its macros would clash with the standard headers.
#include <curses.h>

int main() {
  std::string answers;
  try {
    const auto terminal = morvaken::OpenPlatformTerminal();
    morvaken::DeviceTerminal& term = *terminal;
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
