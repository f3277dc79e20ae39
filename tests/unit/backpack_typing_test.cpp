// The backpack's slots take typed hex digits: their click targets say so, for a platform that
// brings up a touch keyboard only where a tap leads to typing. Its <ESC> does not.
#include <gtest/gtest.h>

#include "editor/equipment.h"
#include "session_rig.h"

namespace morvaken {
namespace {

// Keeps the console as it was last shown, click targets and all.
class ShownConsole : public ScriptedTerminal {
 public:
  void Show(const Console& con) override {
    Shown = con;
    ScriptedTerminal::Show(con);
  }
  Console Shown;
};

TEST(BackpackTyping, EverySlotTakesTextAndNothingElseDoes) {
  SessionRig<ShownConsole> rig;
  rig.Keys("<Esc>");
  EquipmentWindow(rig.S);
  int slot_cells = 0, key_cells = 0;
  for (int row = 1; row <= Console::kRows; ++row)
    for (int column = 1; column <= Console::kCols; ++column) {
      const Target t = rig.Term.Shown.TargetAt(column, row);
      const bool slot = t.Where.What == Place::Kind::kBackpackSlot;
      slot_cells += slot;
      key_cells += t.Key != 0;
      EXPECT_EQ(t.TakesText, slot) << "column " << column << " row " << row;
    }
  EXPECT_EQ(slot_cells, kBackpackSlots * 4);  // four hex digits each
  EXPECT_GT(key_cells, 0);                    // the window's <ESC>
}

}  // namespace
}  // namespace morvaken
