// What each platform folder provides. The build compiles exactly one of them (posix, windows or
// web); nothing above this line knows which.
#pragma once

#include <cstdint>
#include <memory>

#include "saves/file_access.h"
#include "screen/device.h"
#include "screen/device_terminal.h"

namespace morvaken {

// How the program asks for the terminal.
struct TerminalOptions {
  // Clicks and the wheel come in as pointer events; false leaves the mouse to the terminal (its
  // own text selection), with nothing switched on.
  bool Mouse = true;
};

// Enters the full screen: the platform's screen and keyboard. Throws std::runtime_error, whose
// message is printed after "morvaken: " on standard error with exit code 1, when this terminal
// cannot be used. Its destructor gives the screen back, as Leave does, so an exception that
// unwinds past it leaves the screen as it found it.
std::unique_ptr<Device> OpenPlatformDevice(const TerminalOptions& options = {});

// Milliseconds of the platform's steady clock, which throws nothing.
int64_t PlatformClockMs();

// The program's terminal: the one terminal over the platform's device, on its clock.
inline std::unique_ptr<DeviceTerminal> OpenPlatformTerminal(const TerminalOptions& options = {}) {
  return std::make_unique<DeviceTerminal>(OpenPlatformDevice(options), PlatformClockMs);
}

// The platform's file system.
FileAccess& PlatformFiles();

}  // namespace morvaken
