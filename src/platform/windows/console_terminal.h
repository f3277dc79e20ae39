// The real terminal on Windows, on the Win32 console API: a screen buffer of its own (given back on
// every way out), the cells written as they are (the console's attribute byte has the DOS layout),
// keys from the console's key events.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "base/keys.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "screen/size_notice.h"

namespace morvaken {

// The pieces of the terminal that need no console, so tests can feed them made-up events.
namespace win_console {

// The key for the program, or nothing for a key the program does not get (key releases, lone
// modifiers, keys without a meaning here).
std::optional<KeyPress> TranslateKey(const KEY_EVENT_RECORD& key);

// The pointer event in a console mouse event, on the 80x25 grid whose top left cell is `origin`
// in the buffer: the left button pressed (down now, up in `buttons_before`, the buttons held
// before the event), a double click, the wheel turned. Nothing for a release, a move, any other
// button, the horizontal wheel, or a cell off the grid.
std::optional<Pointer> TranslateMouse(const MOUSE_EVENT_RECORD& mouse, COORD origin,
                                      DWORD buttons_before);

// Where the mouse's events are read against: the window's top left in the buffer, and the buttons
// held before the event.
struct MouseState {
  COORD Origin{};
  DWORD Buttons = 0;
};

// What one console input event means to ReadKey.
struct InputStep {
  enum StepKind { kIgnore, kKey, kResize, kLeave };
  StepKind Kind = kIgnore;
  KeyPress Key;    // kKey: as TranslateKey, or a pointer event as TranslateMouse
  int Repeat = 1;  // kKey: how many presses the event stands for (a held key)
  bool operator==(const InputStep&) const = default;
};

// `notice_shown`: the console is too small and shows the size notice, where every key does
// nothing but, when not `editing`, Esc or q, which leave (SizeNoticeLeaves), and the mouse does
// nothing.
InputStep Step(const INPUT_RECORD& record, bool notice_shown, bool editing = false,
               const MouseState& mouse = {});

// One cell as the console stores it: the glyph's Unicode character, foreground | background << 4.
CHAR_INFO ToCharInfo(const Cell& cell);

// A stretch of one row whose cells changed: columns First..Last, all 1-based.
struct Run {
  int Row = 0, First = 0, Last = 0;
  bool operator==(const Run&) const = default;
};

// The runs of `now` that differ from `before`, row by row, left to right; with no `before`, every
// row whole. The cursor is not part of it.
std::vector<Run> ChangedRuns(const Console* before, const Console& now);

}  // namespace win_console

class WindowsConsoleTerminal : public PlatformTerminal {
 public:
  // Switches to a screen buffer of its own, and with the mouse takes its clicks (quick edit off);
  // throws std::runtime_error without a console. From here on Ctrl+Break, closing the console
  // and logging off give the console back, its input mode included, before the end.
  explicit WindowsConsoleTerminal(const TerminalOptions& options = {});
  ~WindowsConsoleTerminal() override;  // leaves it (as Leave)
  WindowsConsoleTerminal(const WindowsConsoleTerminal&) = delete;
  WindowsConsoleTerminal& operator=(const WindowsConsoleTerminal&) = delete;

  void Leave() override;
  void Show(const Console& console) override;
  // Throws std::runtime_error when the console input cannot be read any more.
  KeyPress ReadKey() override;
  void SetCursorType(uint16_t shape) override;
  bool Monochrome() const override { return false; }
  // The size notice's words and keys: a character is open.
  void SetEditing(bool editing) override;
  // True when a key is already waiting: the rest of a held key, or a key among the console's
  // unread input events.
  bool KeyWaiting() override;

 private:
  // Reads the size the console can show; true when it changed since the last time.
  bool Measure();
  bool Fits() const { return ShowsScreen(cols_, rows_); }
  void Repaint();
  void PaintCells();
  void PaintNotice();
  void ClearBuffer();
  void PlaceCursor();

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  bool active_ = false;
  int cols_ = 0, rows_ = 0;  // what the console can show of the buffer
  COORD origin_{};           // the buffer cell at the window's top left
  bool cursor_visible_ = true;
  Console last_;                // the console last given to Show
  Console painted_;             // what the buffer holds, when painted_valid_
  bool painted_valid_ = false;  // false: the next paint writes every cell
  bool editing_ = false;
  KeyPress repeat_key_;  // the held key, delivered repeats_left_ more times
  int repeats_left_ = 0;
  // The mouse's buttons held after the last mouse event read.
  DWORD mouse_buttons_ = 0;
};

}  // namespace morvaken
