/*
 * Builds the text of the backup failure menu: the system's reason is reduced to ASCII before it is
 * wrapped, so one byte is one screen column, and MenuWindow's choice goes back to the caller
 * unchanged.
 */
#include "editor/backup_window.h"

#include <algorithm>

#include "editor/menu_window.h"
#include "editor/side_window.h"

namespace morvaken {
namespace {

constexpr size_t kTextWidth = SideWindow::kRight - SideWindow::kLeft - 3;

// The system's words may come in the user's language; the console shows ASCII of them.
std::string AsciiOnly(const std::string& text) {
  std::string out;
  for (const char c : text) out += c >= ' ' && c <= '~' ? c : '?';
  return out;
}

}  // namespace

std::vector<std::string> WrapWords(const std::string& text, size_t width, size_t most) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    // After the last word find gives npos; the minimum makes that the text's end.
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // A word longer than a whole line loses its tail here.
    line = word.substr(0, width);
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.size() > most) {
    lines.resize(most);
    std::string& last = lines.back();
    // At width 10, "abcdefghij" becomes "abcdefg...".
    last = last.substr(0, width - 3) + "...";
  }
  return lines;
}

StoreChoice AskAboutBackup(Session& s, const std::string& backup_name, const std::string& reason) {
  std::vector<MenuText> text = {
      {2, "The backup " + AsciiOnly(backup_name).substr(0, 12) + " could"}, {3, "not be made:"}};
  int row = 4;
  // At most three lines fill rows 4 to 6, clear of the fixed text from row 8.
  for (const std::string& line : WrapWords(AsciiOnly(reason) + ".", kTextWidth, 3))
    text.push_back({row++, line});
  text.push_back({8, "Without it, the file as it is"});
  text.push_back({9, "now cannot be put back after"});
  text.push_back({10, "storing."});
  return MenuWindow(
      s, {text, "tore without a backup", "uit without saving", "ontinue editing, nothing saved"});
}

}  // namespace morvaken
