/*
 * Builds one sentence that gives the least size and the actual one, cuts it into lines that fit
 * the terminal, and decides whether a key typed meanwhile may end the program.
 */
#include "screen/size_notice.h"

#include <algorithm>

namespace morvaken {

std::string SizeNoticeText(int cols, int rows, bool editing) {
  return "MORVAKEN needs " + std::to_string(kLeastCols) + "x" + std::to_string(kLeastRows) +
         "; this terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
         (editing ? ". Make it larger to go on editing."
                  : ". Make it larger, or press Esc to leave.");
}

std::vector<std::string> SizeNoticeLines(int cols, int rows, bool editing) {
  const std::string text = SizeNoticeText(cols, rows, editing);
  // At least one column and one row, so each pass takes a character and the loop ends even for a
  // size of 0.
  const size_t width = static_cast<size_t>(std::max(cols, 1));
  const size_t most = static_cast<size_t>(std::max(rows, 1));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size() && lines.size() < most) {
    size_t take = std::min(width, text.size() - at);
    if (at + take < text.size()) {
      // The search includes the blank just past the line, so at width 14 "MORVAKEN needs" stays
      // whole.
      const size_t blank = text.rfind(' ', at + take);
      if (blank != std::string::npos && blank > at) take = blank - at;
    }
    lines.push_back(text.substr(at, take));
    at += take;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

bool SizeNoticeLeaves(KeyPress key, bool editing) {
  if (editing || key.LastScan != 0) return false;
  return key.LastKey == keys::kEsc || key.LastKey == 'q' || key.LastKey == 'Q';
}

}  // namespace morvaken
