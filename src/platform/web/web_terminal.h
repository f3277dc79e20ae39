// The page's screen: the console's cells drawn into the page's grid, keys from its key events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "screen/console.h"

namespace morvaken {

class WebTerminal : public PlatformTerminal {
 public:
  WebTerminal();
  ~WebTerminal() override;
  WebTerminal(const WebTerminal&) = delete;
  WebTerminal& operator=(const WebTerminal&) = delete;

  void Show(const Console& console) override;
  // Waits for the page's next key or pointer event; when the page starts the program again on
  // other saves, ends this run as the size notice's Esc does, quietly.
  KeyPress ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override { return false; }
  void Leave() override;
  // True while the page holds keys the program has not read yet (a paste): the page has no
  // events but keys to queue, so nothing else can be waiting.
  bool KeyWaiting() override;
  // Tells the page, which asks before it is closed or reloaded while a character is open.
  void SetEditing(bool editing) override;
  // The page's live region takes the text, in place of the one before.
  void Speak(std::string_view text) override;

 private:
  // Each cell for the page: its glyph's code point in the low 21 bits, bit 23 set where a tap
  // leads to typing (the page brings up a touch screen's keyboard there), the attribute above
  // (foreground 0-3, background 4-6, blink 7).
  std::array<uint32_t, Console::kCols * Console::kRows> cells_{};
  bool active_ = true;
};

}  // namespace morvaken
