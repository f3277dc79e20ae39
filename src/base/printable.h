// Text from outside the program (file names, options, TERM) made safe to print on a terminal: a
// control character in it would otherwise reach the user's terminal as a command.
#pragma once

#include <string>
#include <string_view>

namespace morvaken {

// `text` with each control byte (below 32, and 127) in caret notation, as `cat -v` shows them:
// Esc as ^[, a newline as ^J, DEL as ^?. Every other byte is kept, so UTF-8 and Windows paths
// read as they are.
inline std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace morvaken
