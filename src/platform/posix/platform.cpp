/*
 * Backs the platform interface with the curses terminal and POSIX files.
 */
#include "platform/platform.h"

#include "platform/posix/curses_terminal.h"
#include "platform/posix/posix_files.h"

namespace morvaken {

std::unique_ptr<PlatformTerminal> OpenPlatformTerminal(const TerminalOptions& options) {
  return std::make_unique<CursesTerminal>(options);
}

FileAccess& PlatformFiles() {
  // Built on the first call, then shared by later ones.
  static PosixFiles files;
  return files;
}

}  // namespace morvaken
