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
  // Enters the full screen; throws std::runtime_error when the terminal cannot be used. From here
  // on SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGABRT give the terminal back before they end the
  // program.
  CursesTerminal();
  ~CursesTerminal() override;  // leaves it (as Leave)
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back in its normal state; safe to call more than once.
  void Leave() override;

  void Show(const Console& console) override;
  // Throws std::runtime_error when the keyboard input has ended (the terminal went away).
  int ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override;

 private:
  // One key as ncurses reads it: a character, or a KEY_* code when `function_key` is set.
  struct RawKey {
    uint32_t ch = 0;
    bool function_key = false;
  };

  bool BigEnough() const;
  void Paint();
  void PaintNotice();
  void PaintCells();
  void OnResize();
  short PairFor(short fg, short bg);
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
  int pending_scan_ = -1;
  std::deque<RawKey> pushed_back_;
};

}  // namespace morvaken
