// The real terminal, on ncursesw: draws the console's cells, reads keys through terminfo, copes
// with resizing and gives the terminal back on every way out.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "platform/platform.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/signals.h"
#include "screen/console.h"

struct screen;  // ncurses' SCREEN

namespace morvaken {

class CursesTerminal : public PlatformTerminal {
 public:
  // Enters the full screen; throws std::runtime_error, before anything is drawn, when standard
  // input or output is not a terminal or the terminal cannot be used (unknown to terminfo, or
  // unable to move the cursor). From here on every signal that ends the program gives the
  // terminal back first, and Ctrl+Z or SIGTSTP suspend it as a shell job.
  explicit CursesTerminal(const TerminalOptions& options = {});
  ~CursesTerminal() override;  // leaves it (as Leave)
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back in its normal state; safe to call more than once.
  void Leave() override;

  void Show(const Console& console) override;
  // Throws std::runtime_error when the keyboard input has ended (the terminal went away), and
  // ProgramEnd{0} when the user leaves from the picker's size notice (Esc or q).
  KeyPress ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override;

  // The size notice's words and keys: a character is open.
  void SetEditing(bool editing) override;
  // True when a key (or a pointer event) is already waiting: in ncurses' buffer, the keyboard's,
  // or read ahead.
  bool KeyWaiting() override;

 private:
  struct CloseScreen {
    void operator()(screen* open) const;  // gives the terminal back (endwin) and frees it
  };

  bool BigEnough() const;
  void Paint();
  void PaintNotice();
  void PaintCells();
  void OnResize();
  void Suspend();
  short PairFor(short fg, short bg);
  // The decoder's input: a noted signal as an event, else a byte or KEY_* code as wgetch gives
  // it within `wait_ms` (0: only what is there), or ERR.
  int NextInput(int wait_ms);
  // What wgetch gives, with each mouse report that makes a pointer event as its PointerInput;
  // a report that makes none is passed over.
  int ReadCurses();

  posix::KeyDecoder decoder_;
  // Made in this order, so a failure on the way in and Leave both take them down in reverse.
  std::optional<posix::SignalRoute> signals_;
  std::unique_ptr<screen, CloseScreen> screen_;
  bool active_ = false;
  bool editing_ = false;
  bool colours_ = false;
  bool bold_for_bright_ = false;  // fewer than 16 colours
  std::array<wchar_t, 256> glyphs_{};
  std::array<short, 16 * 8> pairs_{};  // by ANSI foreground * 8 + background; 0: not made yet
  short next_pair_ = 1;
  Console last_;    // the console last shown, for redrawing after a resize
  int events_ = 0;  // signals noted and not yet acted on

  std::deque<int> pointers_;             // pointer inputs of one KEY_MOUSE, not yet handed on
  std::optional<posix::Decoded> ahead_;  // what KeyWaiting decoded, for ReadKey
  posix::ClickPairing clicks_;
};

}  // namespace morvaken
