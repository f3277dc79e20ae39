#include "platform/posix/key_decoder.h"

#include <climits>
#include <cstring>
#include <cwchar>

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

constexpr int kDefaultEscDelayMs = 25;

// The extended code of a key ncurses decodes from terminfo, or -1.
int FunctionKeyCode(int key) {
  switch (key) {
    case KEY_HOME:
    case KEY_A1:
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

bool KeyDecoder::HoldsKeyInput() const {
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
    const int got = NextInput(0);
    if (got == kNoInput) return false;
    if (Decode(got, key)) return true;
  }
}

std::optional<KeyPress> KeyDecoder::AfterEscape() {
  // Alt+key arrives as Esc and the key in one go, so whatever is already waiting belongs to this
  // Esc; a lone Esc has nothing behind it once ncurses' escape delay has passed.
  const KeyPress esc = CharacterKey(keys::kEsc);
  RawKey next;
  if (!NextRawKey(next)) return esc;
  if (next.FunctionKey && IsEvent(static_cast<int>(next.Ch))) {
    pushed_back_.push_front(next);
    return esc;
  }
  if (next.FunctionKey) return std::nullopt;  // Alt with a cursor or function key
  if (next.Ch == keys::kEsc) {
    pushed_back_.push_front(next);
    return esc;
  }
  if (next.Ch == '[' || next.Ch == 'O') {
    // A key sequence terminfo does not know: drop it whole rather than act on its Esc.
    RawKey part;
    if (next.Ch == 'O') {
      NextRawKey(part);
      return std::nullopt;
    }
    while (NextRawKey(part) && !part.FunctionKey && !(part.Ch >= 0x40 && part.Ch <= 0x7E)) {
    }
    return std::nullopt;
  }
  const int scan = keys::AltScanCode(next.Ch);
  if (scan == 0) return std::nullopt;
  return ExtendedKey(scan);
}

std::optional<KeyPress> KeyDecoder::Translate(const RawKey& key) {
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
  if (ch == 127 || ch == '\b') return CharacterKey(keys::kBackspace);  // the DEL byte, not the typed ⌂
  if (ch == 0) return std::nullopt;  // Ctrl+Space would read as the start of an extended key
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
    return {Decoded::kEvent, {}, static_cast<int>(key.Ch)};
  const std::optional<KeyPress> press = Translate(key);
  if (!press) return {Decoded::kDropped, {}, 0};
  return {Decoded::kKey, *press, 0};
}

int EscDelayMs(const char* value) {
  constexpr int kMostMs = 60000;
  if (value == nullptr || *value == '\0') return kDefaultEscDelayMs;
  int ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultEscDelayMs;
    ms = ms * 10 + (*p - '0');
    if (ms > kMostMs) return kDefaultEscDelayMs;
  }
  return ms;
}

}  // namespace morvaken::posix
