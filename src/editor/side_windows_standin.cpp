/*
 * Waits for keys through ReadKeyPress and draws no window of its own. The three choice lists share
 * one loop and leave the key that ended it in s.Key.
 */
#include "editor/side_windows.h"
#include "screen/kit.h"

namespace morvaken {

// Stand-ins until the side windows land: each does the least that keeps the loop moving.
void ShowHelp(Session& s, int) {
  s.Con.Window(1, 1, 80, 25);
  s.Con.TextColor(kLightGrey);
  s.Con.TextBackground(kBlue);
}

// An extended key has LastKey 0 and is told by its scan code: Home, Up, PgUp, End, Down and PgDn
// end the wait, while Left and Right do not.
static void ChooseStandIn(Session& s) {
  for (;;) {
    ReadKeyPress(s);
    if (s.Key.LastKey == 13 || s.Key.LastKey == 27) return;
    if (s.Key.LastKey == 0) {
      switch (s.Key.LastScan) {
        case 71: case 72: case 73: case 79: case 80: case 81: return;
        default: break;
      }
    }
  }
}
void ChooseRaceSex(Session& s) { ChooseStandIn(s); }
void ChooseClass(Session& s) { ChooseStandIn(s); }
void ChooseAlignment(Session& s) { ChooseStandIn(s); }

void SpellbookWindow(Session& s) { ReadKeyPress(s); }

void EquipmentWindow(Session& s) {
  do ReadKeyPress(s);
  while (s.Key.LastKey != 27);
  // Drops the closing Esc, so the caller does not find it in s.Key.
  s.Key = KeyPress{};
}

std::string WordToHex(uint16_t) { return "0000"; }
uint16_t HexToWord(std::string_view) { return 0; }

}  // namespace morvaken
