// start_and_quit PROGRAM DIR: starts PROGRAM in a pseudo-terminal in the save directory DIR, waits
// for the picker, presses Esc and expects the program to give the terminal back and end with 0.
#include <cstdio>
#include <filesystem>
#include <string>

#include "pty_harness.h"

namespace {

using morvaken::e2e::Key;
using morvaken::e2e::PtyProgram;

int Fail(const char* what, const PtyProgram& program) {
  std::fprintf(stderr, "start_and_quit: %s; the screen was:\n%s", what,
               program.ScreenText().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: start_and_quit PROGRAM DIR\n");
    return 2;
  }
  // The program starts in DIR, so a relative path would miss it.
  PtyProgram program(morvaken::e2e::LaunchIn(std::filesystem::absolute(argv[1]).string(), argv[2]));

  if (!program.WaitForText("Eye of the Beholder II", 10000)) return Fail("no picker", program);
  program.WaitSettled();
  if (!program.Running()) return Fail("the program ended by itself", program);
  program.SendKey(Key::kEsc);
  const auto status = program.WaitExit(10000);
  if (!status) return Fail("Esc did not end the program", program);
  if (!status->Exited || status->Code != 0) {
    std::fprintf(stderr, "start_and_quit: the program ended with %s %d\n",
                 status->Exited ? "exit code" : "signal",
                 status->Exited ? status->Code : status->Signal);
    return 1;
  }
  if (program.AltScreen()) return Fail("the full screen was not left", program);
  std::printf("start_and_quit: picker shown, Esc ended the program with exit code 0\n");
  return 0;
}
