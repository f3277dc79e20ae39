// MORVAKEN: a character editor for the saved games of Eye of the Beholder II.
#include <cstdio>
#include <exception>
#include <string>

#include "app/main_cycle.h"
#include "base/program_end.h"
#include "platform/platform.h"
#include "session/session.h"

int main() {
  using namespace morvaken;
  int exit_code = 0;
  ProgramEnd end;
  // The terminal is given back (by Leave, or by its destructor while an exception unwinds)
  // before anything is printed, so the user can read it on the normal screen.
  try {
    const std::unique_ptr<PlatformTerminal> terminal = OpenPlatformTerminal();
    Session session(*terminal, PlatformFiles());
    try {
      exit_code = RunMainCycle(session);
    } catch (const ProgramEnd& thrown) {
      end = thrown;
      exit_code = end.ExitCode;
    }
    terminal->Leave();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvaken: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fputs("morvaken: unexpected error\n", stderr);
    return 1;
  }
  if (!end.Words.empty()) {
    std::fputs(end.Words.c_str(), stdout);
    std::fflush(stdout);
  }
  return exit_code;
}
