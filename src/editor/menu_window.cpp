#include "editor/menu_window.h"

#include "editor/side_window.h"
#include "screen/colours.h"
#include "screen/input.h"

namespace morvaken {

StoreChoice MenuWindow(Session& s, const MenuWords& words) {
  SetRole(s.Con, Role::kMenu);
  SideWindow window(s.Con);
  for (const MenuText& line : words.Text) window.WriteAt(2, line.Row, line.Text);
  window.WriteChoice(14, "S", words.AfterS);
  window.WriteChoice(15, "Q", words.AfterQ);
  window.WriteChoice(16, "C", words.AfterC);
  return ReadMenuChoice(s);
}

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
