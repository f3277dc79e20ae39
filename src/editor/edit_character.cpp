#include "editor/edit_character.h"

#include "screen/kit.h"

namespace morvaken {

// Stand-in until the editing loop lands: Esc leaves without saving.
void EditCharacter(Session& s) {
  s.SaveOnExit = false;
  do ReadKeyPress(s);
  while (s.Key.LastKey != 27);
  s.Key.LastKey = 0;
}

std::optional<int32_t> ParseNumber(std::string_view) { return std::nullopt; }

}  // namespace morvaken
