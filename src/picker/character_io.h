// Moving the chosen character between its save file and the editor, with the notices the user
// sees meanwhile.
#pragma once

#include "saves/head_store.h"
#include "session/session.h"

namespace morvaken {

void LoadSaveImage(Session& s);    // head of save CurSave's file -> SaveImage
void DecodeCharacter(Session& s);  // record CurChar of SaveImage -> WorkingCharacter, Backpack
void CreateCharacter(Session& s);  // a ready-made character in record CurChar
void EncodeCharacter(Session& s);  // WorkingCharacter, Backpack, the two names -> SaveImage
// SaveImage -> head of save CurSave's file, through `store`, which the store check opened and
// checked just before (CheckStore). False when the platform found the file changed by another
// program while it was being written, and wrote nothing.
bool WriteSaveImage(Session& s, HeadStore& store);

}  // namespace morvaken
