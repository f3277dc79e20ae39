#include "saves/character_io.h"

namespace morvaken {

// Stand-ins until the codec lands.
void LoadSaveImage(Session&) {}
void DecodeCharacter(Session&) {}
void CreateCharacter(Session&) {}
void EncodeCharacter(Session&) {}
void WriteSaveImage(Session&) {}

}  // namespace morvaken
