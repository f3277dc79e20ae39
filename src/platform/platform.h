// What each platform folder provides. The build compiles exactly one of them (posix, windows or
// web); nothing above this line knows which.
#pragma once

#include <memory>

#include "saves/file_access.h"
#include "screen/terminal.h"

namespace morvaken {

// The real terminal: the Terminal seam, and giving the terminal back.
class PlatformTerminal : public Terminal {
 public:
  // Gives the terminal back in its normal state; safe to call more than once. The destructor
  // does it too, so an exception that unwinds past the terminal leaves the screen as it found it.
  virtual void Leave() = 0;
};

// How the program asks for the terminal.
struct TerminalOptions {
  // Clicks and the wheel come in as pointer events; false leaves the mouse to the terminal (its
  // own text selection), with nothing switched on.
  bool Mouse = true;
};

// Enters the full screen. Throws std::runtime_error, whose message is printed after
// "morvaken: " on standard error with exit code 1, when this terminal cannot be used.
std::unique_ptr<PlatformTerminal> OpenPlatformTerminal(const TerminalOptions& options = {});

// The platform's file system.
FileAccess& PlatformFiles();

}  // namespace morvaken
