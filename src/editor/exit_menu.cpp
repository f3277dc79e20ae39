#include "editor/exit_menu.h"

#include "editor/menu_window.h"
#include "editor/store_check.h"

namespace morvaken {

StoreChoice ExitMenu(Session& s) {
  s.Store.reset();
  const StoreChoice choice = MenuWindow(s, {{},
                                            "ave and exit this character",
                                            "uit without saving changes",
                                            "ontinue editing this character"});
  return choice == StoreChoice::kStore ? CheckStore(s) : choice;
}

}  // namespace morvaken
