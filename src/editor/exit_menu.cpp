#include "editor/exit_menu.h"

#include <string_view>

#include "editor/side_window.h"
#include "editor/store_check.h"
#include "screen/kit.h"

namespace morvaken {
namespace {

void WriteMenuLine(Console& con, SideWindow& window, int row, std::string_view letter,
                   std::string_view rest) {
  window.GotoXY(2, row);
  con.TextColor(kWhite);
  con.Write(letter);
  con.TextColor(kLightBlue);
  con.Write(rest);
}

}  // namespace

void ExitMenu(Session& s) {
  Console& con = s.Con;
  s.SaveOnExit = false;
  s.Store.reset();
  con.TextBackground(kBlack);
  con.TextColor(kLightBlue);
  SideWindow window(con);
  WriteMenuLine(con, window, 14, "S", "ave and exit this character");
  WriteMenuLine(con, window, 15, "Q", "uit without saving changes");
  WriteMenuLine(con, window, 16, "C", "ontinue editing this character");
  for (;;) {
    ReadKeyPress(s);
    switch (s.Key.LastKey) {
      case 'S':
      case 's':
        switch (CheckStore(s)) {
          case StoreChoice::kStore:
            s.Key.LastKey = keys::kEsc;
            s.SaveOnExit = true;
            return;
          case StoreChoice::kQuit:
            s.Key.LastKey = keys::kEsc;
            return;
          case StoreChoice::kContinue:
            s.Key = KeyPress{};
            return;
        }
        return;
      case 'Q':
      case 'q':
        s.Key.LastKey = keys::kEsc;
        s.SaveOnExit = false;
        return;
      case 0:
      case keys::kEsc:
      case 'C':
      case 'c':
        s.Key = KeyPress{};
        return;
      default:
        break;
    }
  }
}

}  // namespace morvaken
