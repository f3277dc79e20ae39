#include "platform/posix/key_decoder.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

#include "screen/console.h"
#include "screen/cp437.h"

// Last, as its macros (erase, move, timeout...) would clash with the standard headers; only its
// KEY_* codes are used here.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace morvaken::posix {

static_assert(kNoInput == ERR);
static_assert(kSuspendEvent > KEY_MAX && kContinueEvent > KEY_MAX);

namespace {

std::optional<Pointer> PointerOnGrid(Pointer::Action what, int column, int row) {
  if (column < 1 || column > Console::kCols || row < 1 || row > Console::kRows) return std::nullopt;
  return Pointer{what, static_cast<uint8_t>(column), static_cast<uint8_t>(row)};
}

// A mouse report's button code, as xterm's X10 and SGR encodings carry it: the left button's
// press and the wheel make a pointer; Shift, Alt and Ctrl beside them change nothing.
std::optional<Pointer::Action> ReportedAction(int code) {
  switch (code & ~(4 | 8 | 16)) {
    case 0:
      return Pointer::Action::kClick;
    case 64:
      return Pointer::Action::kWheelUp;
    case 65:
      return Pointer::Action::kWheelDown;
    default:
      return std::nullopt;  // another button, a release, a motion
  }
}

// Input that is no part of an escape sequence but starts something of its own: a code or an
// event, or a control character. ESC starts the next sequence, so a mouse report cut short and
// followed at once by a whole one ends where that one begins.
bool StartsAnew(uint32_t ch, bool function_key) {
  return function_key || ch < 0x20 || ch == 0x7F;
}

// The letter that ends both ESC [ and ESC O for the cursor keys, Home, End and keypad 5 (E, as
// xterm sends it without Num Lock); -1 for any other.
int CursorLetterCode(uint32_t final) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return keys::kEnd;
    case 'E':
      return keys::kCentre;
    default:
      return -1;
  }
}

// The key of ESC [ `params` `final` as terminals send it whatever their terminfo entry says
// (ESC [ 1 ~ is Home from tmux, though xterm's entry has ESC O H), or -1. With a modifier
// (ESC [ 1 ; 5 H) it is another key, which the program does not use.
int CsiKeyCode(const std::string& params, char final) {
  if (params.empty()) {
    if (final == 'G') return keys::kCentre;  // keypad 5 without Num Lock on the Linux console
    if (final == 'Z') return keys::kShiftTab;
    return CursorLetterCode(static_cast<unsigned char>(final));
  }
  if (final != '~' || params.size() > 2 ||
      params.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const int number = std::stoi(params);
  switch (number) {
    case 1:  // also VT220's Find, where a PC keyboard has Home
    case 7:  // rxvt
      return keys::kHome;
    case 4:  // also VT220's Select, where a PC keyboard has End
    case 8:  // rxvt
      return keys::kEnd;
    case 2:
      return keys::kInsert;
    case 3:
      return keys::kDelete;
    case 5:
      return keys::kPgUp;
    case 6:
      return keys::kPgDn;
    case 11:  // F1-F5 of rxvt and the VT220 family
    case 12:
    case 13:
    case 14:
    case 15:
      return keys::kF1 + number - 11;
    case 17:  // F6-F10: one code is skipped, here and after F10
    case 18:
    case 19:
    case 20:
    case 21:
      return keys::kF1 + 5 + number - 17;
    case 23:
      return keys::kF11;
    case 24:
      return keys::kF12;
    default:
      return -1;
  }
}

// ESC O `final`: the cursor keys, Home, End, keypad 5 and Enter in the terminal's application
// mode, and F1-F4; or -1.
int Ss3KeyCode(uint32_t final) {
  if (final >= 'P' && final <= 'S') return keys::kF1 + static_cast<int>(final - 'P');
  return CursorLetterCode(final);
}

// The extended code of a key ncurses decodes from terminfo, or -1.
int FunctionKeyCode(int key) {
  switch (key) {
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:  // VT220's key where a PC keyboard has Home (ESC [ 1 ~)
      return keys::kHome;
    case KEY_UP:
      return keys::kUp;
    case KEY_PPAGE:
    case KEY_A3:
      return keys::kPgUp;
    case KEY_LEFT:
      return keys::kLeft;
    case KEY_B2:
      return keys::kCentre;
    case KEY_RIGHT:
      return keys::kRight;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:  // and End (ESC [ 4 ~)
      return keys::kEnd;
    case KEY_DOWN:
      return keys::kDown;
    case KEY_NPAGE:
    case KEY_C3:
      return keys::kPgDn;
    case KEY_IC:
      return keys::kInsert;
    case KEY_DC:
      return keys::kDelete;
    case KEY_BTAB:
      return keys::kShiftTab;
    case KEY_F(11):
      return keys::kF11;
    case KEY_F(12):
      return keys::kF12;
    default:
      break;
  }
  if (key >= KEY_F(1) && key <= KEY_F(10)) return keys::kF1 + (key - KEY_F(1));
  return -1;
}

}  // namespace

bool IsEvent(int input) {
  return input == KEY_RESIZE || input == kSuspendEvent || input == kContinueEvent;
}

std::optional<Pointer> PointerFromMouseReport(const MouseReport& report) {
  const unsigned long buttons = report.Buttons;
  Pointer::Action what = Pointer::Action::kNone;
  if ((buttons & (BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED)) != 0) {
    what = Pointer::Action::kClick;
  } else if ((buttons & BUTTON4_PRESSED) != 0) {
    what = Pointer::Action::kWheelUp;
#ifdef BUTTON5_PRESSED
  } else if ((buttons & BUTTON5_PRESSED) != 0) {
    what = Pointer::Action::kWheelDown;
#endif
  } else {
    return std::nullopt;
  }
  return PointerOnGrid(what, report.X + 1, report.Y + 1);
}

bool KeyDecoder::HoldsKeyInput() const {
  if (!pointers_.empty()) return true;
  for (const RawKey& key : pushed_back_)
    if (!(key.FunctionKey && IsEvent(static_cast<int>(key.Ch)))) return true;
  for (int input : unread_)
    if (!IsEvent(input)) return true;
  return false;
}

int KeyDecoder::NextInput(int wait_ms) {
  if (!unread_.empty()) {
    const int got = unread_.front();
    unread_.pop_front();
    return got;
  }
  return input_(wait_ms);
}

bool KeyDecoder::Decode(int first, RawKey& key) {
  if (first >= KEY_MIN || first < 0x80) {
    key = RawKey{static_cast<uint32_t>(first), first >= KEY_MIN};
    return true;
  }
  // The bytes are decoded here rather than by get_wch, which takes a byte that starts no
  // character together with the ones after it and loses them all.
  char bytes[MB_LEN_MAX];
  size_t count = 0;
  bytes[count++] = static_cast<char>(first);
  for (;;) {
    std::mbstate_t state{};
    wchar_t wide = 0;
    const size_t used = std::mbrtowc(&wide, bytes, count, &state);
    if (used == static_cast<size_t>(-1)) {
      // The first byte is no character; the next ones may each start one.
      for (size_t i = count - 1; i >= 1; --i)
        unread_.push_front(static_cast<unsigned char>(bytes[i]));
      return false;
    }
    if (used != static_cast<size_t>(-2)) {
      key = RawKey{static_cast<uint32_t>(wide), false};
      return true;
    }
    if (count == sizeof bytes) return false;
    // The rest of a character comes in the same write; a short wait covers a split one.
    const int next = NextInput(kContinuationMs);
    if (next == kNoInput) return false;
    if (next >= KEY_MIN) {
      unread_.push_front(next);
      return false;
    }
    bytes[count++] = static_cast<char>(next);
  }
}

bool KeyDecoder::NextRawKey(RawKey& key) {
  if (!pushed_back_.empty()) {
    key = pushed_back_.front();
    pushed_back_.pop_front();
    return true;
  }
  for (;;) {
    if (!pointers_.empty()) {
      key = RawKey{KEY_MOUSE, true, pointers_.front()};
      pointers_.pop_front();
      return true;
    }
    const int got = NextInput(0);
    if (got == kNoInput) return false;
    if (got == KEY_MOUSE) {
      // Given newest first: each goes in front of the one before it.
      for (const MouseReport& report : mouse_())
        if (const std::optional<Pointer> point = PointerFromMouseReport(report))
          pointers_.push_front(*point);
      continue;  // a report that makes no pointer event is passed over
    }
    if (Decode(got, key)) return true;
  }
}

std::optional<KeyPress> KeyDecoder::AfterEscape() {
  // Alt+key arrives as Esc and the key in one go, so whatever is already waiting belongs to this
  // Esc; a lone Esc has nothing behind it once ncurses' escape delay has passed.
  const KeyPress esc = CharacterKey(keys::kEsc);
  RawKey next;
  if (!NextRawKey(next)) return esc;
  // A click (no terminal sends Alt with one as Esc first) or an event after a lone Esc.
  if (next.FunctionKey &&
      (IsEvent(static_cast<int>(next.Ch)) || next.Point.What != Pointer::Action::kNone)) {
    pushed_back_.push_front(next);
    return esc;
  }
  if (next.FunctionKey) return std::nullopt;  // Alt with a cursor or function key
  if (next.Ch == keys::kEsc) {
    pushed_back_.push_front(next);
    return esc;
  }
  // A key sequence terminfo does not know: a key the decoder knows, or dropped whole rather than
  // acted on as Esc and characters.
  if (next.Ch == '[') return AfterCsi();
  if (next.Ch == 'O') return AfterSs3();
  const int scan = keys::AltScanCode(next.Ch);
  if (scan == 0) return std::nullopt;
  return ExtendedKey(scan);
}

std::optional<KeyPress> KeyDecoder::AfterSs3() {
  RawKey part;
  if (!NextRawKey(part)) return std::nullopt;
  if (StartsAnew(part.Ch, part.FunctionKey)) {
    pushed_back_.push_front(part);
    return std::nullopt;
  }
  if (part.Ch == 'M') return CharacterKey(keys::kEnter);  // keypad Enter
  const int code = Ss3KeyCode(part.Ch);
  if (code < 0) return std::nullopt;
  return ExtendedKey(code);
}

std::optional<KeyPress> KeyDecoder::AfterCsi() {
  constexpr size_t kLongestParams = 16;
  std::string params;
  bool plain = true;  // parameter characters only, as many as fit
  RawKey part;
  for (;;) {
    if (!NextRawKey(part)) return std::nullopt;
    if (StartsAnew(part.Ch, part.FunctionKey)) {
      pushed_back_.push_front(part);
      return std::nullopt;
    }
    if (part.Ch >= 0x40 && part.Ch <= 0x7E) break;
    if (part.Ch < 0x30 || part.Ch > 0x3F || params.size() == kLongestParams) plain = false;
    if (plain) params.push_back(static_cast<char>(part.Ch));
  }
  if (!plain) return std::nullopt;
  const char final = static_cast<char>(part.Ch);
  if (params.empty() && final == '[') {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    RawKey letter;
    if (!NextRawKey(letter)) return std::nullopt;
    if (StartsAnew(letter.Ch, letter.FunctionKey)) {
      pushed_back_.push_front(letter);
      return std::nullopt;
    }
    if (letter.Ch < 'A' || letter.Ch > 'E') return std::nullopt;
    return ExtendedKey(keys::kF1 + static_cast<int>(letter.Ch - 'A'));
  }
  if (params.empty() && final == 'M') return X10Report();
  if (!params.empty() && params[0] == '<') {
    // An SGR mouse report ncurses did not take: ESC [ < button ; column ; row, M for a press.
    if (final != 'M' && final != 'm') return std::nullopt;
    int values[3] = {0, 0, 0};
    size_t at = 0;
    for (size_t i = 1; i < params.size(); ++i) {
      const char c = params[i];
      if (c == ';' && at < 2) {
        ++at;
      } else if (c >= '0' && c <= '9' && values[at] < 10000) {
        values[at] = values[at] * 10 + (c - '0');
      } else {
        return std::nullopt;
      }
    }
    if (at != 2 || final == 'm') return std::nullopt;  // 'm': a release
    const std::optional<Pointer::Action> what = ReportedAction(values[0]);
    if (!what) return std::nullopt;
    const std::optional<Pointer> point = PointerOnGrid(*what, values[1], values[2]);
    if (!point) return std::nullopt;
    return PointerKey(point->What, point->Column, point->Row);
  }
  const int code = CsiKeyCode(params, final);
  if (code < 0) return std::nullopt;
  return ExtendedKey(code);
}

std::optional<KeyPress> KeyDecoder::X10Report() {
  // An X10 mouse report ncurses did not take (its terminfo entry expects SGR ones): three bytes,
  // each 32 more than the button code, the column and the row. Read as bytes, not characters:
  // past column 95 they are no text.
  int bytes[3];
  for (int& byte : bytes) {
    byte = NextInput(0);
    if (byte == kNoInput) return std::nullopt;
    if (byte >= KEY_MIN || byte < 32) {
      unread_.push_front(byte);  // not part of the report
      return std::nullopt;
    }
  }
  const std::optional<Pointer::Action> what = ReportedAction(bytes[0] - 32);
  if (!what) return std::nullopt;
  const std::optional<Pointer> point = PointerOnGrid(*what, bytes[1] - 32, bytes[2] - 32);
  if (!point) return std::nullopt;
  return PointerKey(point->What, point->Column, point->Row);
}

std::optional<KeyPress> KeyDecoder::Translate(const RawKey& key) {
  if (key.Point.What != Pointer::Action::kNone)
    return PointerKey(key.Point.What, key.Point.Column, key.Point.Row);
  if (key.FunctionKey) {
    if (key.Ch == KEY_ENTER) return CharacterKey(keys::kEnter);
    if (key.Ch == KEY_BACKSPACE) return CharacterKey(keys::kBackspace);
    const int code = FunctionKeyCode(static_cast<int>(key.Ch));
    if (code < 0) return std::nullopt;
    return ExtendedKey(code);
  }
  const uint32_t ch = key.Ch;
  if (ch == keys::kEsc) return AfterEscape();
  if (ch == '\n' || ch == '\r') return CharacterKey(keys::kEnter);
  if (ch == 127 || ch == '\b')
    return CharacterKey(keys::kBackspace);  // the DEL byte, not the typed ⌂
  if (ch == 0) return std::nullopt;         // Ctrl+Space would read as the start of an extended key
  if (ch < 127) return CharacterKey(static_cast<int>(ch));
  // ⌂ is 127; the look-alikes of the control codes (♪ for 13...) must not act as those keys.
  const int code = cp437::FromUnicode(static_cast<char32_t>(ch));
  if (code < 127) return std::nullopt;
  return CharacterKey(code);
}

Decoded KeyDecoder::Next() {
  RawKey key;
  if (!NextRawKey(key)) return {};
  if (key.FunctionKey && IsEvent(static_cast<int>(key.Ch)))
    return {Decoded::kEvent, {}, {}, static_cast<int>(key.Ch)};
  const std::optional<KeyPress> press = Translate(key);
  if (!press) return {Decoded::kDropped, {}, {}, 0};
  if (press->IsPointer()) return {Decoded::kPointer, {}, press->Point, 0};
  return {Decoded::kKey, *press, {}, 0};
}

}  // namespace morvaken::posix
