// The Windows platform: the Win32 console and the Win32 file system.
#include "platform/platform.h"

#include <windows.h>

#include "platform/windows/console_device.h"
#include "platform/windows/windows_files.h"

namespace morvaken {

std::unique_ptr<Device> OpenPlatformDevice(const TerminalOptions& options) {
  return std::make_unique<ConsoleDevice>(options);
}

int64_t PlatformClockMs() {
  return static_cast<int64_t>(GetTickCount64());
}

FileAccess& PlatformFiles() {
  static WindowsFiles files;
  return files;
}

}  // namespace morvaken
