#include "editor/exit_menu.h"

#include "editor/side_window.h"
#include "editor/store_check.h"
#include "screen/kit.h"

namespace morvaken {

void ExitMenu(Session& s) {
  Console& con = s.Con;
  s.SaveOnExit = false;
  s.Store.reset();
  SetRole(con, Role::kMenu);
  SideWindow window(con);
  window.WriteChoice(14, "S", "ave and exit this character");
  window.WriteChoice(15, "Q", "uit without saving changes");
  window.WriteChoice(16, "C", "ontinue editing this character");
  StoreChoice choice = ReadMenuChoice(s);
  if (choice == StoreChoice::kStore) choice = CheckStore(s);
  switch (choice) {
    case StoreChoice::kStore:
      s.Key.LastKey = keys::kEsc;
      s.SaveOnExit = true;
      break;
    case StoreChoice::kQuit:
      s.Key.LastKey = keys::kEsc;
      break;
    case StoreChoice::kContinue:
      s.Key = KeyPress{};
      break;
  }
}

}  // namespace morvaken
