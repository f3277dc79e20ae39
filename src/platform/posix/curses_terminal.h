// The real terminal, on ncursesw: draws the console's cells, reads keys through terminfo, copes
// with resizing and gives the terminal back on every way out.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "platform/platform.h"
#include "screen/console.h"

struct screen;  // ncurses' SCREEN

namespace morvaken {

class CursesTerminal : public PlatformTerminal {
 public:
  // Enters the full screen; throws std::runtime_error, before anything is drawn, when standard
  // input or output is not a terminal or the terminal cannot be used (unknown to terminfo, or
  // unable to move the cursor). From here on every signal that ends the program gives the
  // terminal back first, and Ctrl+Z or SIGTSTP suspend it as a shell job.
  CursesTerminal();
  ~CursesTerminal() override;  // leaves it (as Leave)
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back in its normal state; safe to call more than once.
  void Leave() override;

  void Show(const Console& console) override;
  // Throws std::runtime_error when the keyboard input has ended (the terminal went away), and
  // ProgramEnd{0} when the user leaves from the size notice (Esc or q).
  KeyPress ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override;

 private:
  // One key: a character, or when `function_key` is set a KEY_* code of ncurses or one of the
  // signal events (kSuspendEvent...).
  struct RawKey {
    uint32_t ch = 0;
    bool function_key = false;
  };

  bool BigEnough() const;
  void Paint();
  void PaintNotice();
  void PaintCells();
  void OnResize();
  void Suspend();
  short PairFor(short fg, short bg);
  // A byte or KEY_* code as wgetch gives it, within `wait_ms` (-1: only what is there), or ERR.
  int NextInput(int wait_ms);
  // The character that starts with `first`; false when its bytes make none (they are dropped and
  // what follows them is kept).
  bool Decode(int first, RawKey& key);
  bool NextRawKey(RawKey& key, bool wait);
  // The key's code, 256 + an extended code, or -1 for a key the program does not get.
  int Translate(const RawKey& key);
  int AfterEscape();

  screen* screen_ = nullptr;
  bool active_ = false;
  bool colours_ = false;
  bool bold_for_bright_ = false;  // fewer than 16 colours
  std::array<wchar_t, 256> glyphs_{};
  std::array<short, 16 * 8> pairs_{};  // by ANSI foreground * 8 + background; 0: not made yet
  short next_pair_ = 1;
  Console last_;  // the console last shown, for redrawing after a resize
  int events_ = 0;          // signals noted and not yet acted on
  std::deque<int> unread_;  // bytes read ahead of a character they turned out not to belong to
  std::deque<RawKey> pushed_back_;
};

}  // namespace morvaken
