#include "platform/platform.h"

#include "platform/posix/curses_device.h"
#include "platform/posix/posix_files.h"

namespace morvaken {

std::unique_ptr<Device> OpenPlatformDevice(const TerminalOptions& options) {
  return std::make_unique<CursesDevice>(options);
}

FileAccess& PlatformFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace morvaken
