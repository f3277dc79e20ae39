// Moving the chosen character between its save file and the editor, with the notices the user
// sees meanwhile.
#pragma once

#include "session/session.h"

namespace morvaken {

void LoadSaveImage(Session& s);    // head of save CurSave's file -> SaveImage
void DecodeCharacter(Session& s);  // record CurChar of SaveImage -> WorkingCharacter, Backpack
void CreateCharacter(Session& s);  // a ready-made character in record CurChar
void EncodeCharacter(Session& s);  // WorkingCharacter, Backpack, the two names -> SaveImage
// SaveImage -> head of save CurSave's file: through s.Store, which the exit menu opened and checked
// just before; without one, the "Saving character stats" box goes up first, then the file is opened
// and checked, and a head that changed since the load is not written over. False when the platform
// found the file changed by another program while it was being written, and wrote nothing.
bool WriteSaveImage(Session& s);

}  // namespace morvaken
