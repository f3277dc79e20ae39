#include "platform/windows/console_terminal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/keys.h"
#include "base/program_end.h"
#include "screen/cp437.h"
#include "screen/size_notice.h"

namespace morvaken {
namespace win_console {
namespace {

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

int NavigationCode(WORD vk) {
  switch (vk) {
    case VK_HOME:
      return keys::kHome;
    case VK_UP:
      return keys::kUp;
    case VK_PRIOR:
      return keys::kPgUp;
    case VK_LEFT:
      return keys::kLeft;
    case VK_CLEAR:  // keypad 5 without Num Lock
      return keys::kCentre;
    case VK_RIGHT:
      return keys::kRight;
    case VK_END:
      return keys::kEnd;
    case VK_DOWN:
      return keys::kDown;
    case VK_NEXT:
      return keys::kPgDn;
    case VK_INSERT:
      return keys::kInsert;
    case VK_DELETE:
      return keys::kDelete;
    default:
      return -1;
  }
}

int FunctionCode(WORD vk) {
  if (vk >= VK_F1 && vk <= VK_F10) return keys::kF1 + (vk - VK_F1);
  if (vk == VK_F11) return keys::kF11;
  if (vk == VK_F12) return keys::kF12;
  return -1;
}

// A typed character: ASCII as it is (control codes included), others by their code-page-437 code.
std::optional<KeyPress> Typed(char16_t ch) {
  if (ch == 0) return std::nullopt;  // would read as the start of an extended key
  if (ch == 127) return CharacterKey(keys::kBackspace);
  if (ch < 127) return CharacterKey(ch);
  const int code = cp437::FromUnicode(static_cast<char32_t>(ch));
  if (code < 128) return std::nullopt;
  return CharacterKey(code);
}

}  // namespace

std::optional<KeyPress> TranslateKey(const KEY_EVENT_RECORD& key) {
  const WORD vk = key.wVirtualKeyCode;
  const auto ch = static_cast<char16_t>(key.uChar.UnicodeChar);
  const DWORD state = key.dwControlKeyState;
  // A character composed with Alt and the keypad digits comes with the release of Alt.
  if (!key.bKeyDown) return vk == VK_MENU ? Typed(ch) : std::nullopt;

  const bool alt = (state & kAlt) != 0;
  const bool ctrl = (state & kCtrl) != 0;
  const bool shift = (state & SHIFT_PRESSED) != 0;
  // AltGr is reported as Right Alt with Left Ctrl; when it makes a character (@ { on many layouts)
  // that character is what was typed.
  const bool alt_gr = alt && ctrl && ch >= 32;

  // From the virtual key, not the character: the console may give these no character at all.
  switch (vk) {
    case VK_ESCAPE:
      return CharacterKey(keys::kEsc);
    case VK_RETURN:
      return CharacterKey(keys::kEnter);
    case VK_BACK:
      return CharacterKey(keys::kBackspace);
    case VK_TAB:
      return shift ? ExtendedKey(keys::kShiftTab) : CharacterKey(keys::kTab);
    default:
      break;
  }
  // With Ctrl or Alt these are other keys on a PC, which the program does not use.
  if (const int code = NavigationCode(vk); code >= 0) {
    if (alt || ctrl) return std::nullopt;
    return ExtendedKey(code);
  }
  if (const int code = FunctionCode(vk); code >= 0) {
    if (alt || ctrl || shift) return std::nullopt;
    return ExtendedKey(code);
  }

  const bool letter = vk >= 'A' && vk <= 'Z';
  const bool digit = vk >= '0' && vk <= '9';
  if (alt && !alt_gr) {
    const char32_t base = letter || digit ? static_cast<char32_t>(vk) : ch;
    const int scan = keys::AltScanCode(base);
    if (scan == 0) return std::nullopt;
    return ExtendedKey(scan);
  }
  if (ctrl && !alt && letter) return CharacterKey(vk - 'A' + 1);
  return Typed(ch);
}

std::optional<Pointer> TranslateMouse(const MOUSE_EVENT_RECORD& mouse, COORD origin,
                                      DWORD buttons_before) {
  Pointer::Action what = Pointer::Action::kNone;
  const DWORD flags = mouse.dwEventFlags;
  const bool left = (mouse.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
  if (flags == MOUSE_WHEELED) {
    // The high word is the wheel's turn, positive away from the user.
    const auto turn = static_cast<int16_t>(HIWORD(mouse.dwButtonState));
    if (turn == 0) return std::nullopt;
    what = turn > 0 ? Pointer::Action::kWheelUp : Pointer::Action::kWheelDown;
  } else if (flags == DOUBLE_CLICK && left) {
    what = Pointer::Action::kDoubleClick;
  } else if (flags == 0 && left && (buttons_before & FROM_LEFT_1ST_BUTTON_PRESSED) == 0) {
    what = Pointer::Action::kClick;
  } else {
    return std::nullopt;  // a release, a move, another button, the horizontal wheel
  }
  const int column = mouse.dwMousePosition.X - origin.X + 1;
  const int row = mouse.dwMousePosition.Y - origin.Y + 1;
  if (column < 1 || column > Console::kCols || row < 1 || row > Console::kRows) return std::nullopt;
  return Pointer{what, static_cast<uint8_t>(column), static_cast<uint8_t>(row)};
}

InputStep Step(const INPUT_RECORD& record, bool notice_shown, bool editing,
               const MouseState& mouse) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return {InputStep::kResize, {}, 1};
  if (record.EventType == MOUSE_EVENT) {
    if (notice_shown) return {};
    const std::optional<Pointer> point =
        TranslateMouse(record.Event.MouseEvent, mouse.Origin, mouse.Buttons);
    if (!point) return {};
    return {InputStep::kKey, PointerAt(point->What, point->Column, point->Row), 1};
  }
  if (record.EventType != KEY_EVENT) return {};
  const std::optional<KeyPress> key = TranslateKey(record.Event.KeyEvent);
  if (!key) return {};
  if (notice_shown)
    return {SizeNoticeLeaves(*key, editing) ? InputStep::kLeave : InputStep::kIgnore, {}, 1};
  return {InputStep::kKey, *key, std::max<int>(1, record.Event.KeyEvent.wRepeatCount)};
}

CHAR_INFO ToCharInfo(const Cell& cell) {
  CHAR_INFO info{};
  // Every code-page-437 glyph lies in the Basic Multilingual Plane: one UTF-16 unit.
  info.Char.UnicodeChar = static_cast<WCHAR>(cp437::ToUnicode(cell.Ch));
  info.Attributes = static_cast<WORD>((cell.Fg & 0x0F) | ((cell.Bg & 0x07) << 4));
  return info;
}

std::vector<Run> ChangedRuns(const Console* before, const Console& now) {
  std::vector<Run> runs;
  for (int row = 1; row <= Console::kRows; ++row) {
    if (before == nullptr) {
      runs.push_back({row, 1, Console::kCols});
      continue;
    }
    int col = 1;
    while (col <= Console::kCols) {
      if (before->At(col, row) == now.At(col, row)) {
        ++col;
        continue;
      }
      const int first = col;
      while (col <= Console::kCols && !(before->At(col, row) == now.At(col, row))) ++col;
      runs.push_back({row, first, col - 1});
    }
  }
  return runs;
}

}  // namespace win_console

namespace {

// --- Giving the console back ------------------------------------------------------------------
//
// The control handler runs on a thread of its own when the user presses Ctrl+Break, closes the
// console or logs off; the process ends right after it. So the console's original state is kept
// where the handler can reach it, and whoever comes first (Leave or the handler) puts it back.

struct OriginalConsole {
  HANDLE Input = INVALID_HANDLE_VALUE;
  HANDLE Output = INVALID_HANDLE_VALUE;  // the screen buffer that was active
  DWORD InputMode = 0;
  CONSOLE_SCREEN_BUFFER_INFO Info{};
};

OriginalConsole g_original;
std::atomic<bool> g_armed{false};

bool SameSize(const CONSOLE_SCREEN_BUFFER_INFO& a, const CONSOLE_SCREEN_BUFFER_INFO& b) {
  return a.dwSize.X == b.dwSize.X && a.dwSize.Y == b.dwSize.Y &&
         a.srWindow.Right - a.srWindow.Left == b.srWindow.Right - b.srWindow.Left &&
         a.srWindow.Bottom - a.srWindow.Top == b.srWindow.Bottom - b.srWindow.Top;
}

void GiveBack() {
  if (!g_armed.exchange(false)) return;
  SetConsoleActiveScreenBuffer(g_original.Output);
  // With the extended flags, so that quick edit and insert mode are put back as they were too.
  SetConsoleMode(g_original.Input, g_original.InputMode | ENABLE_EXTENDED_FLAGS);
  // A console whose window follows the active buffer has taken 80x25 from ours; put the user's
  // size back. Window first when shrinking, buffer first when growing: trying both orders covers
  // either without working out which it is.
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (GetConsoleScreenBufferInfo(g_original.Output, &now) && !SameSize(now, g_original.Info)) {
    SetConsoleWindowInfo(g_original.Output, TRUE, &g_original.Info.srWindow);
    SetConsoleScreenBufferSize(g_original.Output, g_original.Info.dwSize);
    SetConsoleWindowInfo(g_original.Output, TRUE, &g_original.Info.srWindow);
  }
}

BOOL WINAPI OnControl(DWORD type) {
  if (type == CTRL_C_EVENT && g_armed) {
    // Wine on a Unix terminal leaves the terminal's signal keys on, so a typed Ctrl+C arrives as
    // this event even with processed input off. It is an ordinary key here, as on the console
    // and in the ncurses terminal: put it into the input as one.
    INPUT_RECORD presses[2]{};
    for (int i = 0; i < 2; ++i) {
      presses[i].EventType = KEY_EVENT;
      KEY_EVENT_RECORD& key = presses[i].Event.KeyEvent;
      key.bKeyDown = i == 0 ? TRUE : FALSE;
      key.wRepeatCount = 1;
      key.wVirtualKeyCode = 'C';
      key.uChar.UnicodeChar = keys::kCtrlC;
      key.dwControlKeyState = LEFT_CTRL_PRESSED;
    }
    DWORD written = 0;
    WriteConsoleInputW(g_original.Input, presses, 2, &written);
    return TRUE;
  }
  GiveBack();
  return FALSE;  // the default handler ends the process
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void CloseIfOpen(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

// The normal cursor's height in percent of the cell: scan lines 6-7 of 8.
constexpr DWORD kCursorPercent = 25;

}  // namespace

// --- Entering and leaving -----------------------------------------------------------------------

WindowsConsoleTerminal::WindowsConsoleTerminal(const TerminalOptions& options) {
  if (g_armed) throw std::runtime_error("the console is already in use");
  // The console itself, whatever standard input and output were redirected to.
  HANDLE input = OpenConsole(L"CONIN$");
  HANDLE output = OpenConsole(L"CONOUT$");
  OriginalConsole original{input, output};
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(input, &original.InputMode) ||
      !GetConsoleScreenBufferInfo(output, &original.Info)) {
    CloseIfOpen(input);
    CloseIfOpen(output);
    throw std::runtime_error("no console to run in (start it in a console window)");
  }
  buffer_ =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer_ == INVALID_HANDLE_VALUE) {
    CloseIfOpen(input);
    CloseIfOpen(output);
    throw std::runtime_error("cannot make a console screen buffer");
  }
  input_ = input;
  g_original = original;
  g_armed = true;
  SetConsoleCtrlHandler(OnControl, TRUE);
  active_ = true;

  // No processed input: Ctrl+C is a key like any other. Window input: buffer size changes. Mouse
  // input, with quick edit off, as its selection would take the clicks; without the mouse, quick
  // edit and insert mode stay as the user had them.
  DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
  if (options.Mouse)
    mode |= ENABLE_MOUSE_INPUT;
  else
    mode |= original.InputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  SetConsoleMode(input_, mode);

  // 80x25, buffer and window, where the console allows it: the window must fit inside the buffer
  // at every step, so it goes down to one cell first.
  const SMALL_RECT one_cell{0, 0, 0, 0};
  SetConsoleWindowInfo(buffer_, TRUE, &one_cell);
  SetConsoleScreenBufferSize(buffer_, COORD{Console::kCols, Console::kRows});
  const SMALL_RECT screen{0, 0, Console::kCols - 1, Console::kRows - 1};
  if (!SetConsoleWindowInfo(buffer_, TRUE, &screen)) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer_, &info);
    const SMALL_RECT largest{0, 0,
                             static_cast<SHORT>(std::max<int>(info.dwMaximumWindowSize.X, 1) - 1),
                             static_cast<SHORT>(std::max<int>(info.dwMaximumWindowSize.Y, 1) - 1)};
    SetConsoleWindowInfo(buffer_, TRUE, &largest);
  }
  SetConsoleActiveScreenBuffer(buffer_);
  Measure();
  Repaint();
}

WindowsConsoleTerminal::~WindowsConsoleTerminal() {
  Leave();
}

void WindowsConsoleTerminal::Leave() {
  if (!active_) return;
  active_ = false;
  GiveBack();
  SetConsoleCtrlHandler(OnControl, FALSE);
  CloseIfOpen(buffer_);
  CloseIfOpen(g_original.Output);
  CloseIfOpen(g_original.Input);
  input_ = INVALID_HANDLE_VALUE;
}

// --- Drawing ------------------------------------------------------------------------------------

bool WindowsConsoleTerminal::Measure() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return false;
  // The largest window can be smaller than the window itself: Wine on a Unix terminal reports the
  // window it was asked for and, as the largest, the terminal's real size.
  const int cols = std::min(info.srWindow.Right - info.srWindow.Left + 1,
                            static_cast<int>(info.dwMaximumWindowSize.X));
  const int rows = std::min(info.srWindow.Bottom - info.srWindow.Top + 1,
                            static_cast<int>(info.dwMaximumWindowSize.Y));
  const COORD origin{info.srWindow.Left, info.srWindow.Top};
  const bool changed =
      cols != cols_ || rows != rows_ || origin.X != origin_.X || origin.Y != origin_.Y;
  cols_ = cols;
  rows_ = rows;
  origin_ = origin;
  return changed;
}

void WindowsConsoleTerminal::ClearBuffer() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(buffer_, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(buffer_, 0x07, cells, COORD{0, 0}, &done);
}

void WindowsConsoleTerminal::Repaint() {
  // After a resize the buffer may hold anything (the console moves or wraps what it had), so it
  // is cleared and every cell is written again.
  ClearBuffer();
  painted_valid_ = false;
  if (Fits())
    PaintCells();
  else
    PaintNotice();
}

void WindowsConsoleTerminal::PaintCells() {
  std::vector<CHAR_INFO> line;
  for (const win_console::Run& run :
       win_console::ChangedRuns(painted_valid_ ? &painted_ : nullptr, last_)) {
    // A window of 24 rows shows rows 1 to 24; row 25 gives way (a resize repaints it all).
    if (run.Row > rows_) continue;
    line.clear();
    for (int col = run.First; col <= run.Last; ++col)
      line.push_back(win_console::ToCharInfo(last_.At(col, run.Row)));
    const auto x = static_cast<SHORT>(origin_.X + run.First - 1);
    const auto y = static_cast<SHORT>(origin_.Y + run.Row - 1);
    SMALL_RECT region{x, y, static_cast<SHORT>(x + run.Last - run.First), y};
    WriteConsoleOutputW(buffer_, line.data(), COORD{static_cast<SHORT>(line.size()), 1},
                        COORD{0, 0}, &region);
  }
  painted_ = last_;
  painted_valid_ = true;
  PlaceCursor();
}

void WindowsConsoleTerminal::PaintNotice() {
  const std::vector<std::string> lines = SizeNoticeLines(cols_, rows_, editing_);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring line(lines[i].begin(), lines[i].end());  // the notice is ASCII
    DWORD done = 0;
    WriteConsoleOutputCharacterW(
        buffer_, line.c_str(), static_cast<DWORD>(line.size()),
        COORD{origin_.X, static_cast<SHORT>(origin_.Y + static_cast<int>(i))}, &done);
  }
}

void WindowsConsoleTerminal::PlaceCursor() {
  // Within the window: the console would scroll the window to a cursor below it. Only the hidden
  // cursor ever rests on row 25.
  const int row = std::min(last_.CursorRow(), rows_);
  SetConsoleCursorPosition(buffer_, COORD{static_cast<SHORT>(origin_.X + last_.CursorColumn() - 1),
                                          static_cast<SHORT>(origin_.Y + row - 1)});
  const CONSOLE_CURSOR_INFO cursor{kCursorPercent, cursor_visible_ ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer_, &cursor);
}

void WindowsConsoleTerminal::Show(const Console& console) {
  if (!active_) return;
  last_ = console;
  if (Measure())
    Repaint();
  else if (Fits())
    PaintCells();
}

void WindowsConsoleTerminal::SetCursorType(uint16_t shape) {
  // Both normal shapes (colour 6-7, monochrome 12-13) are the console's normal cursor.
  cursor_visible_ = (shape & 0x2000) == 0;
  if (!active_) return;
  const CONSOLE_CURSOR_INFO cursor{kCursorPercent, cursor_visible_ ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer_, &cursor);
}

// --- Keys ---------------------------------------------------------------------------------------

void WindowsConsoleTerminal::SetEditing(bool editing) {
  if (editing == editing_) return;
  editing_ = editing;
  if (active_ && !Fits()) Repaint();  // the notice's words change with it
}

bool WindowsConsoleTerminal::KeyWaiting() {
  if (repeats_left_ > 0) return true;
  if (!active_) return false;
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &count) || count == 0) return false;
  // Only a key counts: a release or a resize alone must not keep the screen from being shown.
  INPUT_RECORD records[64];
  DWORD got = 0;
  if (!PeekConsoleInputW(input_, records, std::min<DWORD>(count, 64), &got)) return false;
  win_console::MouseState mouse{origin_, mouse_buttons_};
  for (DWORD i = 0; i < got; ++i) {
    if (win_console::Step(records[i], false, false, mouse).Kind == win_console::InputStep::kKey)
      return true;
    if (records[i].EventType == MOUSE_EVENT)
      mouse.Buttons = records[i].Event.MouseEvent.dwButtonState;
  }
  return false;
}

KeyPress WindowsConsoleTerminal::ReadKey() {
  if (repeats_left_ > 0) {
    --repeats_left_;
    return repeat_key_;
  }
  if (!active_) throw std::runtime_error("the terminal has been left");
  int failures = 0;
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got) || got == 0) {
      // A read that fails again and again means the console has gone.
      if (++failures >= 100) throw std::runtime_error("the console input has ended");
      continue;
    }
    failures = 0;
    // Not every console sends a buffer-size event when its window changes (Wine on a Unix
    // terminal sends none), so the size is looked at on every event.
    const bool resized = Measure();
    const win_console::InputStep step =
        win_console::Step(record, !Fits(), editing_, {origin_, mouse_buttons_});
    if (record.EventType == MOUSE_EVENT) mouse_buttons_ = record.Event.MouseEvent.dwButtonState;
    if (resized || step.Kind == win_console::InputStep::kResize) Repaint();
    switch (step.Kind) {
      case win_console::InputStep::kLeave:
        throw ProgramEnd{0, "", ""};
      case win_console::InputStep::kKey:
        repeat_key_ = step.Key;
        repeats_left_ = step.Repeat - 1;
        return step.Key;
      default:
        break;
    }
  }
}

}  // namespace morvaken
