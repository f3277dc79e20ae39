#include "editor/backup_window.h"

#include <algorithm>

#include "editor/side_window.h"
#include "screen/kit.h"
#include "screen/spoken.h"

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
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word.substr(0, width);
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.size() > most) {
    lines.resize(most);
    std::string& last = lines.back();
    last = last.substr(0, width - 3) + "...";
  }
  return lines;
}

namespace {

constexpr std::string_view kWithout[] = {"Without it, the file as it is",
                                         "now cannot be put back after", "storing."};
constexpr MenuChoice kChoices[] = {{14, "S", "tore without a backup"},
                                   {15, "Q", "uit without saving"},
                                   {16, "C", "ontinue editing, nothing saved"}};

std::string CouldNot(const std::string& backup_name) {
  return "The backup " + backup_name + " could";
}
constexpr std::string_view kNotMade = "not be made:";

}  // namespace

std::string SpokenBackupWindow(const std::string& backup_name, const std::string& reason) {
  const std::string opening = CouldNot(AsciiOnly(backup_name)) + " " + std::string(kNotMade);
  const std::string parts[] = {Words(opening + " " + AsciiOnly(reason)), Words(kWithout),
                               SpokenChoices(kChoices)};
  return Sentences(parts);
}

StoreChoice AskAboutBackup(Session& s, const std::string& backup_name, const std::string& reason) {
  Console& con = s.Con;
  SetRole(con, Role::kMenu);
  SideWindow window(con);
  window.WriteAt(2, 2, CouldNot(AsciiOnly(backup_name).substr(0, 12)));
  window.WriteAt(2, 3, kNotMade);
  int row = 4;
  for (const std::string& line : WrapWords(AsciiOnly(reason) + ".", kTextWidth, 3))
    window.WriteAt(2, row++, line);
  row = 8;
  for (std::string_view line : kWithout) window.WriteAt(2, row++, line);
  for (const MenuChoice& c : kChoices) window.WriteChoice(c.Row, c.Letter, c.Rest);
  s.Spoken = SpokenBackupWindow(backup_name, reason);
  return ReadMenuChoice(s);
}

}  // namespace morvaken
