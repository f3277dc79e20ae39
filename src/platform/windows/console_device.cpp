#include "platform/windows/console_device.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/keys.h"
#include "platform/windows/console_translate.h"

namespace morvaken {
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

ConsoleDevice::ConsoleDevice(const TerminalOptions& options) {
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
  // A cleared buffer holds what a blank console paints: the first paint sends only what differs.
  ClearBuffer();
  painted_valid_ = true;
  PlaceCursor(1, 1);
}

ConsoleDevice::~ConsoleDevice() {
  Leave();
}

void ConsoleDevice::Leave() {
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

bool ConsoleDevice::Measure() {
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
  // After a resize the buffer may hold anything (the console moves or wraps what it had), so the
  // next paint clears it and writes every cell again.
  if (changed) painted_valid_ = false;
  return changed;
}

DeviceSize ConsoleDevice::Size() {
  if (active_) Measure();
  return {cols_, rows_};
}

void ConsoleDevice::ClearBuffer() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(buffer_, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(buffer_, 0x07, cells, COORD{0, 0}, &done);
  painted_ = Console{};
}

void ConsoleDevice::PaintCells(const Console& console, int rows, int cursor_column,
                               int cursor_row) {
  if (!active_) return;
  if (!painted_valid_) ClearBuffer();
  std::vector<CHAR_INFO> line;
  for (const win_console::Run& run :
       win_console::ChangedRuns(painted_valid_ ? &painted_ : nullptr, console)) {
    // A window of 24 rows shows rows 1 to 24 (a resize repaints it all).
    if (run.Row > rows) continue;
    line.clear();
    for (int col = run.First; col <= run.Last; ++col)
      line.push_back(win_console::ToCharInfo(console.At(col, run.Row)));
    const auto x = static_cast<SHORT>(origin_.X + run.First - 1);
    const auto y = static_cast<SHORT>(origin_.Y + run.Row - 1);
    SMALL_RECT region{x, y, static_cast<SHORT>(x + run.Last - run.First), y};
    WriteConsoleOutputW(buffer_, line.data(), COORD{static_cast<SHORT>(line.size()), 1},
                        COORD{0, 0}, &region);
  }
  painted_ = console;
  painted_valid_ = true;
  PlaceCursor(cursor_column, cursor_row);
}

void ConsoleDevice::PaintNotice(const std::vector<std::string>& lines) {
  if (!active_) return;
  ClearBuffer();
  painted_valid_ = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring line(lines[i].begin(), lines[i].end());  // the notice is ASCII
    DWORD done = 0;
    WriteConsoleOutputCharacterW(
        buffer_, line.c_str(), static_cast<DWORD>(line.size()),
        COORD{origin_.X, static_cast<SHORT>(origin_.Y + static_cast<int>(i))}, &done);
  }
}

void ConsoleDevice::PlaceCursor(int column, int row) {
  // Within the window (the terminal keeps it there): the console would scroll the window to a
  // cursor below it.
  SetConsoleCursorPosition(buffer_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                          static_cast<SHORT>(origin_.Y + row - 1)});
  const CONSOLE_CURSOR_INFO cursor{kCursorPercent, cursor_visible_ ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer_, &cursor);
}

void ConsoleDevice::ShowCursor(bool visible) {
  cursor_visible_ = visible;
  if (!active_) return;
  const CONSOLE_CURSOR_INFO cursor{kCursorPercent, cursor_visible_ ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer_, &cursor);
}

// --- Input --------------------------------------------------------------------------------------

DeviceInput ConsoleDevice::Next(int wait_ms) {
  if (pending_) {
    DeviceInput input = std::move(*pending_);
    pending_.reset();
    return input;
  }
  if (repeats_left_ > 0) {
    --repeats_left_;
    return repeat_key_;
  }
  if (!active_) return device_input::Ended{"the terminal has been left"};
  int failures = 0;
  for (;;) {
    if (wait_ms >= 0 && WaitForSingleObject(input_, static_cast<DWORD>(wait_ms)) != WAIT_OBJECT_0)
      return device_input::Nothing{};
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got) || got == 0) {
      // A read that fails again and again means the console has gone.
      if (++failures >= 100) return device_input::Ended{"the console input has ended"};
      continue;
    }
    failures = 0;
    // Not every console sends a buffer-size event when its window changes (Wine on a Unix
    // terminal sends none), so the size is looked at on every event.
    const bool resized = Measure();
    const win_console::InputStep step = win_console::Step(record, {origin_, mouse_buttons_});
    if (record.EventType == MOUSE_EVENT) mouse_buttons_ = record.Event.MouseEvent.dwButtonState;
    std::optional<DeviceInput> input;
    if (step.Kind == win_console::InputStep::kKey && step.Key.IsPointer()) {
      input = step.Key.Point;
    } else if (step.Kind == win_console::InputStep::kKey) {
      input = step.Key;
      repeat_key_ = step.Key;
      repeats_left_ = step.Repeat - 1;
    }
    if (resized || step.Kind == win_console::InputStep::kResize) {
      painted_valid_ = false;
      pending_ = std::move(input);  // after the resize
      return device_input::Resized{};
    }
    if (input) return std::move(*input);
  }
}

}  // namespace morvaken
