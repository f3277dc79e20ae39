#include "platform/web/web_keys.h"

#include <array>
#include <cstdint>

#include "screen/cp437.h"

namespace morvaken {
namespace {

struct Named {
  std::string_view Name;
  KeyPress Press;
};

// The one code point of a key that types a character; U+FFFF otherwise (a name such as "Enter",
// "Dead" or "Unidentified" is longer than one character).
char32_t OneCodePoint(std::string_view s) {
  constexpr char32_t kNone = 0xFFFF;
  if (s.empty()) return kNone;
  const auto b = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  size_t len;
  char32_t cp;
  if (b(0) < 0x80) {
    len = 1, cp = b(0);
  } else if ((b(0) & 0xE0) == 0xC0) {
    len = 2, cp = b(0) & 0x1Fu;
  } else if ((b(0) & 0xF0) == 0xE0) {
    len = 3, cp = b(0) & 0x0Fu;
  } else if ((b(0) & 0xF8) == 0xF0) {
    len = 4, cp = b(0) & 0x07u;
  } else {
    return kNone;
  }
  if (s.size() != len) return kNone;
  for (size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return kNone;
    cp = (cp << 6) | (b(i) & 0x3Fu);
  }
  return cp;
}

// The letter, digit, - or = of a key's place on a US keyboard ("KeyS" 's', "Digit1" '1').
char32_t PlaceCharacter(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char32_t>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<char32_t>(code[5]);
  if (code == "Minus") return U'-';
  if (code == "Equal") return U'=';
  return 0;
}

std::optional<KeyPress> NamedKey(std::string_view key, unsigned mods) {
  static const std::array<Named, 22> kNamed = {{
      {"Enter", CharacterKey(keys::kEnter)},
      {"Escape", CharacterKey(keys::kEsc)},
      {"Backspace", CharacterKey(keys::kBackspace)},
      {"Home", ExtendedKey(keys::kHome)},
      {"ArrowUp", ExtendedKey(keys::kUp)},
      {"PageUp", ExtendedKey(keys::kPgUp)},
      {"ArrowLeft", ExtendedKey(keys::kLeft)},
      {"ArrowRight", ExtendedKey(keys::kRight)},
      {"End", ExtendedKey(keys::kEnd)},
      {"ArrowDown", ExtendedKey(keys::kDown)},
      {"PageDown", ExtendedKey(keys::kPgDn)},
      {"Insert", ExtendedKey(keys::kInsert)},
      {"Delete", ExtendedKey(keys::kDelete)},
      {"F11", ExtendedKey(keys::kF11)},
      {"F12", ExtendedKey(keys::kF12)},
      {"Clear", ExtendedKey(keys::kCentre)},
      // Old names some browsers still give.
      {"Esc", CharacterKey(keys::kEsc)},
      {"Up", ExtendedKey(keys::kUp)},
      {"Down", ExtendedKey(keys::kDown)},
      {"Left", ExtendedKey(keys::kLeft)},
      {"Right", ExtendedKey(keys::kRight)},
      {"Del", ExtendedKey(keys::kDelete)},
  }};
  if (key == "Tab")
    return (mods & key_mods::kShift) != 0 ? ExtendedKey(keys::kShiftTab) : CharacterKey(keys::kTab);
  for (const Named& n : kNamed)
    if (n.Name == key) return n.Press;
  // F1..F10
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10 && key[1] != '0') return ExtendedKey(keys::kF1 + n - 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyPress> DecodeBrowserKey(std::string_view key, std::string_view code,
                                         unsigned mods) {
  using namespace key_mods;
  // Cmd (or the Windows key) with anything is the system's or the browser's.
  if ((mods & kMeta) != 0) return std::nullopt;
  if (std::optional<KeyPress> named = NamedKey(key, mods)) return named;

  const char32_t ch = OneCodePoint(key);
  // AltGr types characters; Windows reports it as Ctrl and Alt held together.
  const bool alt_graph = (mods & kAltGraph) != 0 || ((mods & kCtrl) != 0 && (mods & kAlt) != 0 &&
                                                     ch != 0xFFFF && keys::AltScanCode(ch) == 0);
  if (!alt_graph && (mods & kAlt) != 0) {
    // Alt with a letter: the letter the key types, or (where Option types another character, as
    // on a Mac) the letter of its place.
    int scan = ch != 0xFFFF && ch < 0x80 ? keys::AltScanCode(ch) : 0;
    if (scan == 0) scan = keys::AltScanCode(PlaceCharacter(code));
    if (scan == 0) return std::nullopt;
    return ExtendedKey(scan);
  }
  if (!alt_graph && (mods & kCtrl) != 0) {
    char32_t letter = ch >= U'a' && ch <= U'z'   ? ch
                      : ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a'
                                                 : PlaceCharacter(code);
    if (letter < U'a' || letter > U'z') return std::nullopt;
    return CharacterKey(static_cast<int>(letter - U'a') + 1);
  }
  if (ch == 0xFFFF || ch < 0x20 || ch == 0x7F) return std::nullopt;
  const int cp = cp437::FromUnicode(ch);
  if (cp < 0) return std::nullopt;
  return CharacterKey(cp);
}

}  // namespace morvaken
