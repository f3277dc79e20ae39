/*
 * Draws a few lines of words with three lettered choices and blocks until a key picks one.
 * MenuWindow stores the spoken form in the session before it starts reading, so that text is in
 * place while the window waits.
 */
#include "editor/menu_window.h"

#include <vector>

#include "editor/side_window.h"
#include "screen/colours.h"
#include "screen/input.h"
#include "screen/spoken.h"

namespace morvaken {

StoreChoice MenuWindow(Session& s, const MenuWords& words) {
  SetRole(s.Con, Role::kMenu);
  SideWindow window(s.Con);
  for (const MenuText& line : words.Text) window.WriteAt(2, line.Row, line.Text);
  window.WriteChoice(14, "S", words.AfterS);
  window.WriteChoice(15, "Q", words.AfterQ, true);  // every menu window's Q loses the edits
  window.WriteChoice(16, "C", words.AfterC);
  s.Spoken = SpokenMenu(words);
  return ReadMenuChoice(s);
}

std::string SpokenMenu(const MenuWords& words) {
  std::vector<std::string_view> lines;
  for (const MenuText& line : words.Text) lines.push_back(line.Text);
  // The words come without their first letters, because the window draws those in another colour;
  // here "S" and "ave and exit" are joined again.
  const std::string parts[] = {Words(lines), std::string("S").append(words.AfterS),
                               std::string("Q").append(words.AfterQ),
                               std::string("C").append(words.AfterC)};
  return Sentences(parts);
}

// Other keys are dropped and the loop reads on, so it returns only with a choice.
StoreChoice ReadMenuChoice(Session& s) {
  for (;;) {
    ReadKeyPress(s);
    switch (s.Key.LastKey) {
      case 'S':
      case 's':
        return StoreChoice::kStore;
      case 'Q':
      case 'q':
        return StoreChoice::kQuit;
      case 0:  // an extended key
      case keys::kEsc:
      case 'C':
      case 'c':
        return StoreChoice::kContinue;
      default:
        break;
    }
  }
}

}  // namespace morvaken
