#include "editor/store_check.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "editor/side_window.h"
#include "saves/catalogue.h"
#include "saves/head_store.h"
#include "screen/kit.h"

namespace morvaken {
namespace {

// The window in the exit menu's place and colours, until one of its keys.
StoreChoice AskAboutChange(Session& s, HeadChange change) {
  Console& con = s.Con;
  SetRole(con, Role::kMenu);
  SideWindow window(con);
  window.WriteAt(2, 2, "The save file was changed by");
  window.WriteAt(2, 3, "another program since this");
  window.WriteAt(2, 4, "character was opened.");
  if (change == HeadChange::kOwnRecord) {
    window.WriteAt(2, 6, "The change includes this");
    window.WriteAt(2, 7, "character's own record.");
  } else {
    window.WriteAt(2, 6, "The change leaves this");
    window.WriteAt(2, 7, "character's own record alone.");
  }
  window.WriteAt(2, 9, "Storing writes this character");
  window.WriteAt(2, 10, "and the saved-game name into");
  window.WriteAt(2, 11, "the file as it is now.");
  window.WriteChoice(14, "S", "tore this character into it");
  window.WriteChoice(15, "Q", "uit without saving");
  window.WriteChoice(16, "C", "ontinue editing, nothing saved");
  return ReadMenuChoice(s);
}

}  // namespace

StoreChoice ReadMenuChoice(Session& s) {
  for (;;) {
    ReadKeyPress(s);
    switch (s.Key.LastKey) {
      case 'S':
      case 's':
        return StoreChoice::kStore;
      case 'Q':
      case 'q':
        return StoreChoice::kQuit;
      case 0:  // an extended key
      case keys::kEsc:
      case 'C':
      case 'c':
        return StoreChoice::kContinue;
      default:
        break;
    }
  }
}

StoreChoice CheckStore(Session& s) {
  // Kept open from here to the write, so the head checked is the head written over.
  auto store = std::make_unique<HeadStore>(s.Files, SavePath(s.Files, s.SaveDir, s.CurSave));
  HeadImage agreed = s.SaveImageAsRead;
  for (;;) {
    const HeadChange change = CompareHeads(agreed, store->Current(), s.CurChar);
    if (change == HeadChange::kNone) break;
    const StoreChoice choice = AskAboutChange(s, change);
    if (choice != StoreChoice::kStore) return choice;  // dropping the store closes the file
    agreed = store->Current();
    // The other program may have written again while the window waited for a key.
    store->Reread();
  }
  if (agreed != s.SaveImageAsRead) {
    // A new character is a whole new record, as it would have been stored into the file as
    // loaded: its record goes in as the editor made it, the fields are encoded over it.
    if (s.CharacterCreated) {
      const ConstRecordBytes made = RecordOf(s.SaveImage, s.CurChar);
      const RecordBytes target = RecordOf(agreed, s.CurChar);
      std::copy(made.begin(), made.end(), target.begin());
    }
    s.SaveImage = agreed;
    s.SaveImageAsRead = agreed;
  }
  s.Store = std::move(store);
  return StoreChoice::kStore;
}

}  // namespace morvaken
