#include "app/main_cycle.h"

#include "editor/edit_character.h"
#include "editor/sheet.h"
#include "picker/character_io.h"
#include "picker/picker.h"
#include "screen/colours.h"
#include "screen/input.h"

namespace morvaken {

int RunMainCycle(Session& s) {
  for (auto& name : s.SaveNames) name.clear();
  for (auto& party : s.CharNames)
    for (auto& name : party) name.clear();
  for (auto& party : s.CharInUse) party.fill(false);
  s.CurSave = 0;
  s.CurChar = 0;

  for (;;) {
    SetCursorShape(s, kCursorHidden);
    if (PickCharacter(s) == PickerChoice::kLeave) break;
    LoadSaveImage(s);
    if (s.CharInUse[s.CurSave][s.CurChar])
      DecodeCharacter(s);
    else
      CreateCharacter(s);
    s.Term.SetEditing(true);
    ShowCharacterSheet(s);
    std::unique_ptr<HeadStore> store = EditCharacter(s);
    while (store) {
      const HeadImage unencoded = s.SaveImage;
      EncodeCharacter(s);
      if (WriteSaveImage(s, *store)) break;
      // Another program wrote the file while it was being stored, and nothing was: asked about,
      // as after the exit menu's S, with the head as the editor had it.
      s.SaveImage = unencoded;
      store = ResumeAfterChangedStore(s);
    }
    s.Term.SetEditing(false);
  }

  SetRole(s.Con, Role::kPlain);
  s.Con.ClrScr();
  return 0;
}

}  // namespace morvaken
