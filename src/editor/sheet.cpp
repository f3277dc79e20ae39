#include "editor/sheet.h"

namespace morvaken {

// Stand-ins until the sheet lands.
void ShowCharacterSheet(Session&) {}
void ShowClassRows(Session&) {}

}  // namespace morvaken
