// The help window: the help text of the field being edited, in the side window.
#pragma once

#include "editor/fields.h"
#include "screen/console.h"

namespace morvaken {

// Returns with the whole screen as the window, light grey on blue.
void ShowHelp(Console& con, Field field);

}  // namespace morvaken
