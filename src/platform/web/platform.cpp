#include "platform/platform.h"

#include <emscripten.h>

#include "platform/web/web_device.h"
#include "platform/web/web_files.h"

namespace morvaken {

std::unique_ptr<Device> OpenPlatformDevice(const TerminalOptions& /*options*/) {
  // The page has no command line: its pointer is always taken.
  return std::make_unique<WebDevice>();
}

int64_t PlatformClockMs() {
  return static_cast<int64_t>(emscripten_get_now());
}

FileAccess& PlatformFiles() {
  static WebFiles files;
  return files;
}

}  // namespace morvaken
