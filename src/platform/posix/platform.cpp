#include "platform/platform.h"

#include <signal.h>
#include <time.h>

#include "platform/posix/curses_device.h"
#include "platform/posix/posix_files.h"

namespace morvaken {

std::unique_ptr<Device> OpenPlatformDevice(const TerminalOptions& options) {
  return std::make_unique<CursesDevice>(options);
}

int64_t PlatformClockMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

FileAccess& PlatformFiles() {
  // A write past the file-size limit (ulimit -f) then fails with EFBIG, and the store puts the old
  // bytes back and says so, instead of the signal ending the program halfway through the head.
  [[maybe_unused]] static const bool size_limit_is_an_error = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  static PosixFiles files;
  return files;
}

}  // namespace morvaken
