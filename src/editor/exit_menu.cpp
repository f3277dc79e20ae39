#include "editor/exit_menu.h"

#include "editor/side_window.h"
#include "editor/store_check.h"
#include "screen/colours.h"

namespace morvaken {

StoreChoice ExitMenu(Session& s) {
  Console& con = s.Con;
  s.Store.reset();
  SetRole(con, Role::kMenu);
  SideWindow window(con);
  window.WriteChoice(14, "S", "ave and exit this character");
  window.WriteChoice(15, "Q", "uit without saving changes");
  window.WriteChoice(16, "C", "ontinue editing this character");
  const StoreChoice choice = ReadMenuChoice(s);
  return choice == StoreChoice::kStore ? CheckStore(s) : choice;
}

}  // namespace morvaken
