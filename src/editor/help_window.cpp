/*
 * Frames the side window in colours picked by the field's action, writes the help lines in the
 * restricted text area, then restores the full screen and the sheet's colours.
 */
#include "editor/help_window.h"

#include "editor/side_window.h"
#include "screen/colours.h"

namespace morvaken {

namespace {

// The rows strictly between the edges at 6 and 24: 7 to 23, which makes 17.
constexpr size_t kTextAreaRows = SideWindow::kBottom - SideWindow::kTop - 1;

}  // namespace

void ShowHelp(Console& con, Field field) {
  const FieldInfo& f = FieldInfoOf(field);
  SetRole(con, f.Action == FieldAction::kEquipment ? Role::kSheetLabel : Role::kHelpFrame);
  SideWindow window(con, "Help Window", 5);

  SetRole(con, Role::kHelp);
  window.EnterTextArea();
  const HelpLines lines = f.Help;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A line break after the text area's last row would scroll it.
    if (i + 1 == lines.size() && lines.size() == kTextAreaRows)
      con.Write(lines[i]);
    else
      con.WriteLn(lines[i]);
  }

  window.LeaveTextArea();
  SetRole(con, Role::kSheet);
}

}  // namespace morvaken
