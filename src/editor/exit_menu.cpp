#include "editor/exit_menu.h"

#include "editor/side_window.h"
#include "editor/store_check.h"
#include "screen/kit.h"
#include "screen/spoken.h"

namespace morvaken {

namespace {

constexpr MenuChoice kChoices[] = {{14, "S", "ave and exit this character"},
                                   {15, "Q", "uit without saving changes"},
                                   {16, "C", "ontinue editing this character"}};

}  // namespace

std::string SpokenExitMenu() {
  return SpokenChoices(kChoices);
}

StoreChoice ExitMenu(Session& s) {
  Console& con = s.Con;
  s.Store.reset();
  SetRole(con, Role::kMenu);
  SideWindow window(con);
  for (const MenuChoice& c : kChoices) window.WriteChoice(c.Row, c.Letter, c.Rest);
  s.Spoken = SpokenExitMenu();
  const StoreChoice choice = ReadMenuChoice(s);
  return choice == StoreChoice::kStore ? CheckStore(s) : choice;
}

}  // namespace morvaken
