/*
 * Turns text drawn in fixed columns into plain sentences: AppendWords squeezes runs of blanks,
 * Words applies it line by line, and Sentences and SpokenEnd build on Words.
 */
#include "screen/spoken.h"

namespace morvaken {

namespace {

void AppendWords(std::string& out, std::string_view line) {
  // A blank is owed, not written, and paid just before the next character, so trailing blanks
  // never reach `out`.
  bool blank = !out.empty();
  for (const char c : line) {
    if (c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
}

}  // namespace

std::string Words(std::span<const std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) AppendWords(out, line);
  return out;
}

std::string Words(std::string_view line) {
  return Words(std::span<const std::string_view>(&line, 1));
}

std::string Sentences(std::span<const std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    const std::string words = Words(part);
    if (words.empty()) continue;
    if (!out.empty()) out += ' ';
    out += words;
    const char last = words.back();
    if (last != '.' && last != '?' && last != '!' && last != ':') out += '.';
  }
  return out;
}

std::string Placed(std::string_view entry, int at, int count) {
  return std::string(entry) + ", " + std::to_string(at + 1) + " of " + std::to_string(count);
}

std::string SpokenEnd(const ProgramEnd& end) {
  // Words squeezes spaces alone, so line feeds become spaces first; two empty strings give an
  // empty text.
  std::string text = end.Words + "\n" + end.Detail;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return Words(text);
}

}  // namespace morvaken
