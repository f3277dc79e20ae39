#include "platform/windows/console_translate.h"

#include <algorithm>

#include "base/keys.h"
#include "screen/cp437.h"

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
    // The console's own double click is a press like any other: the terminal tells them.
    what = Pointer::Action::kClick;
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

InputStep Step(const INPUT_RECORD& record, const MouseState& mouse) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return {InputStep::kResize, {}, 1};
  if (record.EventType == MOUSE_EVENT) {
    const std::optional<Pointer> point =
        TranslateMouse(record.Event.MouseEvent, mouse.Origin, mouse.Buttons);
    if (!point) return {};
    return {InputStep::kKey, PointerKey(point->What, point->Column, point->Row), 1};
  }
  if (record.EventType != KEY_EVENT) return {};
  const std::optional<KeyPress> key = TranslateKey(record.Event.KeyEvent);
  if (!key) return {};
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
}  // namespace morvaken
