// Moving the chosen character between its save file and the editor, with the notices the user
// sees meanwhile.
#pragma once

#include "session/session.h"

namespace morvaken {

void LoadSaveImage(Session& s);    // head of save CurSave's file -> SaveImage
void DecodeCharacter(Session& s);  // record CurChar of SaveImage -> WorkingCharacter, Backpack
void CreateCharacter(Session& s);  // a ready-made character in record CurChar
void EncodeCharacter(Session& s);  // WorkingCharacter, Backpack, the two names -> SaveImage
// SaveImage -> head of save CurSave's file, through s.Store when the exit menu opened and checked
// it; without one it checks here and writes nothing over a head that changed since the load.
void WriteSaveImage(Session& s);

}  // namespace morvaken
