// The Windows platform: the Win32 console and the Win32 file system.
#include "platform/platform.h"

#include "platform/windows/console_terminal.h"
#include "platform/windows/windows_files.h"

namespace morvaken {

std::unique_ptr<PlatformTerminal> OpenPlatformTerminal(const TerminalOptions& options) {
  return std::make_unique<WindowsConsoleTerminal>(options);
}

FileAccess& PlatformFiles() {
  static WindowsFiles files;
  return files;
}

}  // namespace morvaken
