// The program's shared state in one aggregate: the screen's (console, terminal, last key) and the
// saves' (catalogue, head image, character). main owns it; the main cycle and every screen work
// on it.
#pragma once

#include <string>

#include "saves/backup.h"
#include "saves/catalogue.h"
#include "saves/file_access.h"
#include "saves/layout.h"
#include "screen/screen.h"
#include "session/field_id.h"

namespace morvaken {

struct Session : Screen, SaveCatalogue {
  Session(Terminal& terminal, FileAccess& files) : Screen(terminal), Files(files) {}

  FileAccess& Files;
  // The directory that holds the save files.
  std::string SaveDir = ".";

  HeadImage SaveImage{};
  HeadImage SaveImageAsRead{};  // the head as loaded, to tell whether another program wrote since
  Character WorkingCharacter;
  BackpackWords Backpack{};

  int CurSave = 0;
  int CurChar = 0;
  Field CurField = Field::kSaveName;

  bool SpellbookFull = false;
  bool GrantAllMageSpells = false;
  bool SaveOnExit = false;
  bool CharacterCreated = false;  // the character was made in an empty slot, not decoded

  // Keep EOBDATAn.BAK before the first store into each save in the run (off with --no-backup).
  bool KeepBackups = true;
  // What this run stored, by save slot; the backup's name, or why there is none.
  StoreNotes Stored{};
};

}  // namespace morvaken
