#include "platform/platform.h"

#include "platform/web/web_files.h"
#include "platform/web/web_terminal.h"

namespace morvaken {

std::unique_ptr<PlatformTerminal> OpenPlatformTerminal(const TerminalOptions& /*options*/) {
  // The page has no command line: its pointer is always taken.
  return std::make_unique<WebTerminal>();
}

FileAccess& PlatformFiles() {
  static WebFiles files;
  return files;
}

}  // namespace morvaken
