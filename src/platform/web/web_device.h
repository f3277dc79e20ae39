// The page as the terminal's device: the console's cells drawn into the page's grid, keys and
// pointer presses from its events.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "screen/device.h"

namespace morvaken {

class WebDevice : public Device {
 public:
  WebDevice();
  ~WebDevice() override;
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;

  // The page's grid is always 80x25.
  DeviceSize Size() override { return {Console::kCols, Console::kRows}; }
  void PaintCells(const Console& console, int rows, int cursor_column, int cursor_row) override;
  void PaintNotice(const std::vector<std::string>& lines) override;
  void ShowCursor(bool visible) override;
  void Leave() override;
  // Waits for the page's next key or pointer press (wait_ms 0: only one the page holds already,
  // as the rest of a paste); when the page starts the program again on other saves, the input
  // ends quietly.
  DeviceInput Next(int wait_ms) override;
  // Tells the page, which asks before it is closed or reloaded while a character is open.
  void SetEditing(bool editing) override;
  // The page's live region takes the line, in place of the one before.
  void Speak(std::string_view line) override;

 private:
  // Each cell for the page: its glyph's code point in the low 21 bits, bit 23 set where a tap
  // leads to typing (the page brings up a touch screen's keyboard there), the attribute above
  // (foreground 0-3, background 4-6, blink 7).
  std::array<uint32_t, Console::kCols * Console::kRows> cells_{};
  void SendChoices(std::string list);
  std::string choices_;  // the window's choices as last sent to the page
  bool active_ = true;
};

}  // namespace morvaken
