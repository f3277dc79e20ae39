// The Windows console as the terminal's device, on the Win32 console API: a screen buffer of its
// own (given back on every way out), the cells written as they are (the console's attribute byte
// has the DOS layout), keys and the mouse from the console's input events.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/device.h"

namespace morvaken {

class ConsoleDevice : public Device {
 public:
  // Switches to a screen buffer of its own, and with the mouse takes its clicks (quick edit off);
  // throws std::runtime_error without a console. From here on Ctrl+Break, closing the console
  // and logging off give the console back, its input mode included, before the end.
  explicit ConsoleDevice(const TerminalOptions& options = {});
  ~ConsoleDevice() override;  // leaves it (as Leave)
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;

  // Looked at each time: not every console sends an event when its window changes.
  DeviceSize Size() override;
  void PaintCells(const Console& console, int rows, int cursor_column, int cursor_row) override;
  void PaintNotice(const std::vector<std::string>& lines) override;
  void ShowCursor(bool visible) override;
  void Leave() override;
  // A held key comes as many times as it stands for; Ended when the console input cannot be read
  // any more.
  DeviceInput Next(int wait_ms) override;

 private:
  // Reads the size the console can show; true when it changed since the last time.
  bool Measure();
  void ClearBuffer();
  void PlaceCursor(int column, int row);

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  bool active_ = false;
  int cols_ = 0, rows_ = 0;  // what the console can show of the buffer
  COORD origin_{};           // the buffer cell at the window's top left
  bool cursor_visible_ = true;
  Console painted_;             // what the buffer holds, when painted_valid_
  bool painted_valid_ = false;  // false: the next paint clears the buffer and writes every cell
  KeyPress repeat_key_;         // the held key, delivered repeats_left_ more times
  int repeats_left_ = 0;
  // The mouse's buttons held after the last mouse event read.
  DWORD mouse_buttons_ = 0;
  // The input of an event that came with a change of size, handed out after the resize.
  std::optional<DeviceInput> pending_;
};

}  // namespace morvaken
