#include "platform/platform.h"

#include "platform/web/web_device.h"
#include "platform/web/web_files.h"

namespace morvaken {

std::unique_ptr<Device> OpenPlatformDevice(const TerminalOptions& /*options*/) {
  // The page has no command line: its pointer is always taken.
  return std::make_unique<WebDevice>();
}

FileAccess& PlatformFiles() {
  static WebFiles files;
  return files;
}

}  // namespace morvaken
