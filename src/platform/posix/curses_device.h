// The terminal's screen and keyboard, on ncursesw: draws cells and the notice, reads keys through
// terminfo, takes resizes in, and gives the terminal back on every way out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/signals.h"
#include "screen/console.h"
#include "screen/device.h"

struct screen;  // ncurses' SCREEN

namespace morvaken {

class CursesDevice : public Device {
 public:
  // Enters the full screen; throws std::runtime_error, before anything is drawn, when standard
  // input or output is not a terminal or the terminal cannot be used (unknown to terminfo, or
  // unable to move the cursor). From here on every signal that ends the program gives the
  // terminal back first, and Ctrl+Z or SIGTSTP suspend it as a shell job.
  explicit CursesDevice(const TerminalOptions& options = {});
  ~CursesDevice() override;  // leaves it (as Leave)
  CursesDevice(const CursesDevice&) = delete;
  CursesDevice& operator=(const CursesDevice&) = delete;

  DeviceSize Size() override;
  void PaintCells(const Console& console, int rows, int cursor_column, int cursor_row) override;
  void PaintNotice(const std::vector<std::string>& lines) override;
  void ShowCursor(bool visible) override;
  bool Monochrome() const override { return !colours_; }
  void Leave() override;
  // Ends (Ended) when the keyboard input has gone (the terminal went away).
  DeviceInput Next(int wait_ms) override;
  void Suspend() override;
  void Resume() override;

 private:
  struct CloseScreen {
    void operator()(screen* open) const;  // gives the terminal back (endwin) and frees it
  };

  // Takes the terminal's size in after a resize (or whatever else may have changed what it
  // shows): the next paint sends everything.
  void TakeSize();
  short PairFor(short fg, short bg);
  // ncurses' refresh, after which the mouse's reports are bytes again if a resume made them
  // ncurses' own.
  void Refresh();
  // The decoder's input: a noted signal as an event, else a byte or KEY_* code as wgetch gives
  // it within `wait_ms` (0: only what is there), or ERR.
  int NextInput(int wait_ms);
  // The decoder's result as an input for the terminal; Nothing for one it does not get.
  DeviceInput FromDecoded(const posix::Decoded& got);

  posix::KeyDecoder decoder_;
  // Made in this order, so a failure on the way in and Leave both take them down in reverse.
  std::optional<posix::SignalRoute> signals_;
  std::unique_ptr<screen, CloseScreen> screen_;
  bool active_ = false;
  bool colours_ = false;
  bool bold_for_bright_ = false;  // fewer than 16 colours
  std::array<wchar_t, 256> glyphs_{};
  std::array<short, 16 * 8> pairs_{};  // by ANSI foreground * 8 + background; 0: not made yet
  short next_pair_ = 1;
  int events_ = 0;                  // signals noted and not yet acted on
  bool mouse_parser_back_ = false;  // suspended: the next refresh gives ncurses its mouse parser
};

}  // namespace morvaken
