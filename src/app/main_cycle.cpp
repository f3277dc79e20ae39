#include "app/main_cycle.h"

#include "editor/edit_character.h"
#include "editor/sheet.h"
#include "picker/character_io.h"
#include "picker/picker.h"
#include "screen/kit.h"

namespace morvaken {

int RunMainCycle(Session& s) {
  s.Key = KeyPress{};
  for (auto& name : s.SaveNames) name.clear();
  for (auto& party : s.CharNames)
    for (auto& name : party) name.clear();
  s.CurSave = 0;
  s.CurChar = 0;

  while (s.Key.LastKey != keys::kEsc) {
    SetCursorShape(s, kCursorHidden);
    PickCharacter(s);
    if (s.Key.LastKey == keys::kEsc) break;
    LoadSaveImage(s);
    if (!s.CharNames[s.CurSave][s.CurChar].empty())
      DecodeCharacter(s);
    else
      CreateCharacter(s);
    s.Term.SetEditing(true);
    ShowCharacterSheet(s);
    DrawBanner(s.Con);
    EditCharacter(s);
    if (s.SaveOnExit) {
      EncodeCharacter(s);
      WriteSaveImage(s);
    }
    s.Term.SetEditing(false);
  }

  s.Con.TextColor(7);
  s.Con.TextBackground(0);
  s.Con.ClrScr();
  return 0;
}

}  // namespace morvaken
