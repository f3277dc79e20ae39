// MORVAKEN: a character editor for the saved games of Eye of the Beholder II.
#include <cstdio>
#include <exception>

#include "app/main_cycle.h"
#include "app/program_end.h"
#include "app/session.h"
#include "screen/curses_terminal.h"

int main() {
  using namespace morvaken;
  int exit_code = 0;
  std::string words;
  // The terminal is given back (by Leave, or by its destructor while an exception unwinds)
  // before anything is printed, so the user can read it on the normal screen.
  try {
    CursesTerminal terminal;
    Session session(terminal);
    try {
      exit_code = RunMainCycle(session);
    } catch (const ProgramEnd& end) {
      exit_code = end.ExitCode;
      words = end.Words;
    }
    terminal.Leave();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvaken: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fputs("morvaken: unexpected error\n", stderr);
    return 1;
  }
  if (!words.empty()) {
    std::fputs(words.c_str(), stdout);
    std::fflush(stdout);
  }
  return exit_code;
}
