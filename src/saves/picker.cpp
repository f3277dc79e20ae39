#include "saves/picker.h"

#include "screen/kit.h"

namespace morvaken {

bool FileExists(const std::string&) { return false; }

void PickCharacter(Session& s) {
  // Stand-in until the picker lands.
  do ReadKeyPress(s);
  while (s.Key.LastKey != 13 && s.Key.LastKey != 27);
}

}  // namespace morvaken
