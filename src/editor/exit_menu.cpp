/*
 * Shows the three-way menu and returns at once for quit or continue; only a choice to store goes
 * on to CheckStore, whose answer replaces the menu's.
 */
#include "editor/exit_menu.h"

#include "editor/menu_window.h"
#include "editor/store_check.h"

namespace morvaken {

StoreCheck ExitMenu(Session& s) {
  const StoreChoice choice = MenuWindow(s, {{},
                                            "ave and exit this character",
                                            "uit without saving changes",
                                            "ontinue editing this character"});
  if (choice == StoreChoice::kStore) return CheckStore(s);
  return {choice, nullptr};
}

}  // namespace morvaken
