// What the program printed on the normal terminal after it left its full screen, as text.
#pragma once

#include <cstring>
#include <string>

namespace morvaken::e2e {

// The text of a stretch of terminal output, without its escape sequences.
inline std::string TextWithoutEscapes(const std::string& raw) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\x1b') {
      if (raw[i] != '\x0e' && raw[i] != '\x0f') text += raw[i];  // shift-out/in: charset only
      continue;
    }
    if (++i >= raw.size()) break;
    if (raw[i] == '[') {  // CSI: parameters, then one final byte from @ to ~
      while (++i < raw.size() && (raw[i] < '@' || raw[i] > '~')) {
      }
    } else if (raw[i] == ']') {  // OSC: up to BEL or ST
      while (++i < raw.size() && raw[i] != '\a' && raw[i] != '\x1b') {
      }
      if (i < raw.size() && raw[i] == '\x1b') ++i;  // ST is ESC and a backslash
    } else if (raw[i] == '(' || raw[i] == ')' || raw[i] == '#') {
      ++i;  // charset designation: one more byte
    }
  }
  return text;
}

// The words after the last switch back from the alternate screen.
inline std::string ClosingWords(const std::string& raw) {
  constexpr const char* kAltScreenOff = "\x1b[?1049l";
  const size_t at = raw.rfind(kAltScreenOff);
  if (at == std::string::npos) return "(the full screen was never left)";
  std::string words = TextWithoutEscapes(raw.substr(at + std::strlen(kAltScreenOff)));
  words.erase(0, words.find_first_not_of('\r'));
  return words;
}

}  // namespace morvaken::e2e
