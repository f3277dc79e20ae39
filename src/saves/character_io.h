// Moving one character between a save file and the editor.
#pragma once

#include "app/session.h"

namespace morvaken {

void LoadSaveImage(Session& s);    // head of SaveFileName(CurSave) -> SaveImage
void DecodeCharacter(Session& s);  // record CurChar of SaveImage -> WorkingCharacter, Backpack
void CreateCharacter(Session& s);  // a ready-made character in record CurChar
void EncodeCharacter(Session& s);  // WorkingCharacter, Backpack, the two names -> SaveImage
void WriteSaveImage(Session& s);   // SaveImage -> head of SaveFileName(CurSave)

}  // namespace morvaken
